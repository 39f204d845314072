// The settings code's respring: /usr/bin/killall -9 backboardd on the
// current device, waited for with the platform's options value 4. Answers
// the spawn's error number (0: spawned) and the killall's wait status.
#pragma once

int respring(int* killallStatus);
