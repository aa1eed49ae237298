// jobdb: command-line access to the job database through the same reader the
// board uses.

#include "CommandWords.h"
#include "Commands.h"

#include <iostream>

int main(int argc, char** argv)
{
    std::ios::sync_with_stdio(false);
    return jobdb::runJobdb(jobdb::commandWords(argc, argv), std::cout, std::cerr);
}
