// backboardd: the device's user-interface daemon, simulated. It does nothing
// but run until it is ended; the device's supervisor starts it again when it
// ends and relaunches Messenger with it (a respring). Its device path is
// /usr/libexec/backboardd.
#include <unistd.h>

int main() {
    for (;;) {
        ::pause();
    }
}
