// Stands in for the device's killall where a test needs to see how the
// respring runs it: it waits a moment first, so that a caller that does not
// wait for its end returns before it has finished, then records its argument
// vector and environment, one a line, in /tmp/killall.txt of its device (a
// temporary name renamed into place, so that the record is whole or absent).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

extern char** environ;

int main(int argc, char** argv) {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const char* root = std::getenv("NYXTONE_DEVICE_ROOT");
    if (!root) {
        return 2;
    }
    const std::string record = std::string(root) + "/tmp/killall.txt";
    {
        std::ofstream out(record + ".partial");
        for (int i = 0; i < argc; ++i) {
            out << "arg " << argv[i] << "\n";
        }
        for (char** e = environ; *e; ++e) {
            out << "env " << *e << "\n";
        }
    }
    return std::rename((record + ".partial").c_str(), record.c_str()) == 0 ? 0 : 3;
}
