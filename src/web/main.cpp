// jobboard-web: the board's rows over HTTP, read as the board reads them.

#include "AccessKey.h"
#include "Clock.h"
#include "JobsReader.h"
#include "Journal.h"
#include "SnapshotStore.h"
#include "StopSignals.h"
#include "UnansweredWatch.h"
#include "WebOptions.h"
#include "WebServer.h"

#ifdef _WIN32
#include "WindowsJournal.h"
#endif

#include <atomic>
#include <cstdio>
#include <exception>
#include <memory>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    const std::optional<web::WebOptions> options = web::parseWebOptions(args, error);
    if (!options) {
        std::fputs(error.c_str(), stderr);
        return 2;
    }
#ifdef _WIN32
    // Where nobody keeps a program's standard error: the log file and the event log too.
    const win32::WindowsJournal windowsJournal;
    const board::Journal& journal = windowsJournal.journal();
#else
    const board::Journal journal;
#endif
    const board::SystemClock clock;
    try {
        web::ServerSettings settings;
        settings.host = options->host;
        settings.port = options->port;
        if (options->keyFile)
            settings.key = web::AccessKey::fromFile(*options->keyFile);
        journal.write("starting jobboard-web " JOBBOARD_VERSION);

        auto store = std::make_shared<web::SnapshotStore>();
        std::unique_ptr<web::JobsReader> reader;
        // The server starts no thread until it serves.
        web::WebServer server(settings, store, clock, [&reader] {
            return reader ? reader->unanswered() : std::nullopt;
        });
        // Before any other thread starts, so that none of them takes the signals.
        // Said once: `timeout` and a session's end may send their signal twice.
        std::atomic<bool> ending{false};
        web::StopSignals signals([&](const char* name) {
            if (!ending.exchange(true))
                journal.write(std::string("ending on ") + name);
            server.stop();
        });
        web::JobsReader::Settings reads;
        reads.clock = &clock;
        reads.journal = &journal;
        reader = std::make_unique<web::JobsReader>(reads, store);
        auto watch = std::make_unique<web::UnansweredWatch>([&reader] { return reader->unanswered(); }, journal);
        const int port = server.bind();
        journal.write("serving on " + settings.host + ":" + std::to_string(port)
                      + (settings.key ? " (an access key is needed)" : ""));
        if (!server.serve()) {
            journal.write("the server stopped listening", board::Journal::Weight::Failure);
            return 1;
        }
        watch.reset(); // it asks the reader
        reader.reset();
        journal.write("ended");
        return 0;
    } catch (const std::exception& e) {
        journal.write(e.what(), board::Journal::Weight::Failure);
        std::fprintf(stderr, "jobboard-web: %s\n", e.what());
        return 1;
    }
}
