#include "Commands.h"

#include <ostream>

namespace jobdb {

int runDemo(const std::vector<std::string>&, std::ostream&, std::ostream& err)
{
    err << "jobdb: demo is not available yet\n";
    return 1;
}

} // namespace jobdb
