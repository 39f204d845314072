// The device's processes: a supervisor in the background (the device's
// stand-in for launchd) that carries the device's Darwin notifications
// between its processes, runs backboardd and restarts it when it ends,
// relaunching Messenger with it (a respring), and signals its own children
// for the device's killall. Everything it names lies inside the device root:
// its record and sockets under /var/run/nyxtone, the programs it runs
// (DeviceFs, the device's spawn).
//
// The record /var/run/nyxtone/supervisor.pid holds the supervisor's pid and
// is locked (flock) by the supervisor for as long as it runs; the lock, not
// the pid, tells a running supervisor from a stale record, so a pid taken
// over by another process is never mistaken for the device's supervisor.
#pragma once

#include <string>

namespace devproc {

// Each answers the program's exit status and says what it did: on the
// standard output what was asked for, on the standard error what failed.
//   start: 0 started; 1 already running, or it could not start.
//   status: 0 running; 3 not running (with a stale record or none).
//   stop: 0 stopped or not running (a stale record is removed); 1 it could not.
int start(const std::string& root);
int status(const std::string& root);
int stop(const std::string& root);

} // namespace devproc
