// Linked into the program only when the C++ runtime is linked statically.
//
// No exception leaves a module, so std::terminate can only be a bug's end. The
// runtime's default handler prints the exception's demangled type first; with
// the runtime inside the binary that handler brings the demangler (45 KB) and
// seven C library functions of its own (stdio among them), which the dynamic
// loader binds at every start because of BIND_NOW: about 6,000 instructions of
// every Tab. Naming the handler here keeps the runtime's default out of the
// link; std::abort ends the process the same way, without the message.
#include <cstdlib>
#include <exception>

namespace {
// A function of the program's own: its address needs no symbol lookup at start, where
// std::abort's would be a second one beside the call's.
[[noreturn]] void Abort() { std::abort(); }
}  // namespace

namespace __cxxabiv1 {
// The runtime's own variable, read by std::terminate; its object file is
// linked only when nothing else defines it.
std::terminate_handler __terminate_handler = Abort;
}  // namespace __cxxabiv1
