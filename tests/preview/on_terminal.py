"""Runs a program with its standard output and error on a pseudo-terminal
COLUMNS wide and copies what the terminal received to our standard output,
byte for byte; exits with the program's status.
    python3 on_terminal.py COLUMNS PROGRAM ARG..."""
import fcntl, os, struct, subprocess, sys, termios

columns = int(sys.argv[1])
master, slave = os.openpty()
fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", 24, columns, 0, 0))
# No translation of "\n" into "\r\n": the bytes are the program's own.
attributes = termios.tcgetattr(slave)
attributes[1] &= ~termios.OPOST
termios.tcsetattr(slave, termios.TCSANOW, attributes)
child = subprocess.Popen(sys.argv[2:], stdin=subprocess.DEVNULL, stdout=slave, stderr=slave)
os.close(slave)
received = bytearray()
while True:
    try:
        chunk = os.read(master, 65536)
    except OSError:  # EIO once the child has closed the terminal
        break
    if not chunk:
        break
    received += chunk
sys.stdout.buffer.write(received)
sys.exit(child.wait())
