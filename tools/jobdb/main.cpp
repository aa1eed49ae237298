// jobdb: command-line access to the job database through the same reader the
// board uses.

#include "Commands.h"

#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    std::ios::sync_with_stdio(false);
    return jobdb::runJobdb(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
