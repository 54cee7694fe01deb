#pragma once
#include <array>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>

#include "scripthost/delegates/DelegateSignature.h"

namespace scripthost {

// The concrete host delegate types a convertor can produce, by role.
enum class DelegateKind : std::uint8_t {
  Predicate,                       // Predicate<T>
  Comparison,                      // Comparison<T>
  EngineAction,                    // the engine's UI event callback, zero to two parameters
  CanvasPreRenderCallback,         // no parameters
  FontTextureRebuildCallback,      // no parameters
  CameraCallback,                  // (camera)
  UIEventFunction,                 // (handler, UI event data), one type per handler interface
  DrivenPropertiesCallback,        // (UI rectangle)
  InputFieldValidator,             // (string text, int index, char added) -> char
  LogMessageCallback,              // (string message, string stack trace, log type)
  TweenCallback,                   // no parameters
  TweenFloatGetter,                // () -> float
  TweenFloatSetter,                // (float)
  LoopListItemNameCallback,        // (int index) -> string
  GallerySaveCallback,             // (bool success, string path)
  Action,                          // System.Action
  ThreadStart,                     // System.Threading.ThreadStart
  WaitCallback,                    // System.Threading.WaitCallback
  AsyncCallback,                   // System.AsyncCallback
  UnhandledExceptionEventHandler,  // System.UnhandledExceptionEventHandler
  MatchEvaluator,                  // System.Text.RegularExpressions.MatchEvaluator
  UIEventVoidDelegate,             // UIEvent.VoidDelegate
};

// A concrete delegate type: its kind and the type arguments that tell apart types of one kind
// (Predicate<int> from Predicate<string>, the engine action of (bool) from that of ()).
struct ConcreteDelegateType {
  DelegateKind kind{};
  std::array<TypeRole, 2> typeArguments{};
  friend constexpr bool operator==(const ConcreteDelegateType&, const ConcreteDelegateType&) = default;
};

// One convertor registration: the delegate type it produces and the generic action or function it wraps.
struct DelegateConvertorEntry {
  ConcreteDelegateType target;
  DelegateSignature source;
};

// The registration lists, in registration order. The parameterless action is not among them: the runtime
// can always wrap a method as one.
// Method-delegate signatures registered by the method-delegate registrar (69 entries).
std::span<const DelegateSignature> MethodDelegateSignatures();
// The one action signature the function-delegate registrar registers after its functions.
DelegateSignature TrailingMethodDelegateSignature();
// Function-delegate signatures (66 entries).
std::span<const DelegateSignature> FunctionDelegateSignatures();
// Convertors (105 entries; two delegate types are registered twice, the later replacing the earlier).
std::span<const DelegateConvertorEntry> DelegateConvertors();

// "Predicate<int>", "EngineAction<bool>", "UIEventFunction<IDragHandler>": the type as error texts name it.
std::string DelegateTypeText(const ConcreteDelegateType& type);

}  // namespace scripthost
