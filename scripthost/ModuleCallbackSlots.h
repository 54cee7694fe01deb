#pragma once

namespace scripthost {

// The callback slots of the UI helpers whose parameters are engine objects (pointer event data, scene
// objects, rich-text links) or that are persistent engine events: the module's delegate is held
// through the domain's delegate registry and called with the managed form of each argument.
class ModuleCallbackSlots {
 public:
  // The slot numbers; Vesper.Interop.HostSlots on the managed side uses the same ones.
  enum Slot {
    UIEventOnDown = 0,
    UIEventOnUp = 1,
    UIEventOnLongUp = 2,
    UIEventOnBeginDrag = 3,
    UIEventOnDrag = 4,
    UIEventOnDragOut = 5,
    UIEventOnDownTime = 6,
    TriggerOnEndDrag = 7,
    TriggerOnPointDown = 8,
    TriggerOnPointUp = 9,
    DimensionChangeCallback = 10,
    MouseEventOnDown = 11,
    TextLinkOnClick = 12,
  };

  // Declares the internal calls of Vesper.Interop.HostSlots (once per process).
  static void DeclareInternalCalls();
};

}  // namespace scripthost
