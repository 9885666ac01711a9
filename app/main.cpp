// tessera: the game in a window.
#include "app/Client.h"
#include "app/ClientOptions.h"
#include "app/DataLocation.h"

#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

using namespace tessera::app;

int main(int argc, char** argv)
{
    // Past a file size limit (ulimit -f) a write then fails like a full disk, which the game reports and retries,
    // instead of the signal ending the game.
    std::signal(SIGXFSZ, SIG_IGN);
    ParseResult parsed = ParseClientOptions(std::vector<std::string>(argv + 1, argv + argc));
    if (parsed.help)
    {
        std::fputs(UsageText().c_str(), stdout);
        return kExitOk;
    }
    if (parsed.version)
    {
        std::fputs(VersionText().c_str(), stdout);
        return kExitOk;
    }
    if (!parsed.options)
    {
        std::fprintf(stderr, "tessera: %s\n%s", parsed.error.c_str(), UsageText().c_str());
        return kExitUsage;
    }
    ClientOptions options = *parsed.options;
    // A screenshot is taken without showing the window.
    options.visible = options.mode != RunMode::Screenshot;
    // An installed game reads the data installed with it; in a build tree the client reads the scene's own.
    if (options.gameDataDir.empty())
    {
        options.gameDataDir = InstalledGameDataFolder();
    }
    ClientError error;
    std::unique_ptr<Client> client = Client::Create(options, error);
    if (!client)
    {
        std::fprintf(stderr, "tessera: %s\n", error.message.c_str());
        return error.exitCode;
    }
    return client->Run();
}
