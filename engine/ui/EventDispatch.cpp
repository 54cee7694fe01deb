/*
 * Logs a UI handler's exception message with the event, object name, the handler's dynamic type
 * and a call stack taken while reporting.
 */
#include "engine/ui/EventDispatch.h"

#include <cxxabi.h>
#include <execinfo.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <typeinfo>

#include "engine/core/EngineLog.h"

namespace engine {
namespace {

std::string Demangle(const char* name) {
  int status = 0;
  // The demangler allocates its result with malloc, hence the free deleter; a name it rejects is
  // returned unchanged.
  std::unique_ptr<char, void (*)(void*)> plain(abi::__cxa_demangle(name, nullptr, nullptr, &status), std::free);
  return status == 0 && plain ? std::string(plain.get()) : std::string(name);
}

// The symbol inside "binary(symbol+offset) [address]", demangled when possible.
std::string FrameText(const char* frame) {
  std::string text(frame);
  size_t open = text.find('('), plus = text.find('+', open == std::string::npos ? 0 : open);
  // "app(_Z3foov+0x1c)" becomes "foo() +0x1c)"; a frame with no symbol before the plus is kept
  // whole.
  if (open == std::string::npos || plus == std::string::npos || plus == open + 1) return text;
  std::string symbol = text.substr(open + 1, plus - open - 1);
  return Demangle(symbol.c_str()) + " " + text.substr(plus);
}

std::string CallStack() {
  void* frames[48];
  int count = backtrace(frames, 48);
  // The strings share one allocation with the pointer array, so a single free releases them; a
  // null result leaves the stack text empty.
  std::unique_ptr<char*, void (*)(void*)> symbols(backtrace_symbols(frames, count), std::free);
  std::string stack;
  // Skip this function and the reporter.
  for (int i = 2; symbols && i < count; ++i) stack += (stack.empty() ? "at " : "\n  at ") + FrameText(symbols.get()[i]);
  return stack;
}

}  // namespace

void ReportHandlerFailure(const char* eventName, const Component& handler, const char* what) {
  log::Exception(std::string("UI event ") + eventName + " on \"" + handler.sceneObject().name() + "\" (" +
                     Demangle(typeid(handler).name()) + ") threw: " + what,
                 CallStack());
}

}  // namespace engine
