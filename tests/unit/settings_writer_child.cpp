// Writes settings for ever (or a fixed number of times) so that the tests
// can kill it mid-write or run two of it against one file.
//   settings_writer_child FILE loop MARKER   MUSIC/FILE = value-N-<padding>, N = 0, 1, ...;
//                                            MARKER is created after the first write
//   settings_writer_child FILE keys ID COUNT KEYS/ID_i = i for i < COUNT
#include <cstdlib>
#include <fstream>
#include <string>

#include "settings/settings_file.h"

int main(int argc, char** argv) {
    if (argc < 3) return 2;
    ravelmoor::SettingsFile settings(argv[1]);
    const std::string mode = argv[2];
    if (mode == "loop" && argc == 4) {
        const std::string padding(3000, 'p');
        for (long n = 0;; ++n) {
            settings.WriteString("MUSIC", "FILE", "value-" + std::to_string(n) + "-" + padding);
            if (n == 0) std::ofstream{argv[3]};
        }
    }
    if (mode == "keys" && argc == 5) {
        const std::string id = argv[3];
        const int count = std::atoi(argv[4]);
        for (int i = 0; i < count; ++i) {
            settings.WriteInteger("KEYS", id + "_" + std::to_string(i), i);
        }
        return 0;
    }
    return 2;
}
