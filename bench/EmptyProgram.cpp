// The floor of a launch: a C++ program that does nothing, linked to the C++
// runtime alone. launch_bench.py counts its instructions under callgrind
// and sets Messenger's launch against it.
int main() {}
