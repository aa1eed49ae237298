#include "Commands.h"

#include "DemoDatabase.h"

#include <exception>
#include <ostream>

namespace jobdb {

int runDemo(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    if (args.size() != 1) {
        err << "usage: jobdb demo DIR\n";
        return 1;
    }
    try {
        demo::writeDemoDatabase(args[0], demo::localToday());
        out << "demo job database written to " << args[0] << '\n';
        return 0;
    } catch (const std::exception& e) {
        err << "jobdb: cannot write the demo database into " << args[0] << ": " << e.what() << '\n';
        return 1;
    }
}

} // namespace jobdb
