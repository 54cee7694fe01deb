#pragma once
#include <exception>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/EngineObject.h"
#include "engine/core/SceneObject.h"

namespace engine {

// Logs a UI event handler that threw: the event, the object and component type, the message and the
// call stack at the dispatch.
void ReportHandlerFailure(const char* eventName, const Component& handler, const char* what);

namespace detail {
inline bool Receives(const Component& c) { return !c.destroyPending() && c.isActiveAndEnabled(); }
}  // namespace detail

// Whether `object` has an active, enabled component implementing `Handler`.
template <class Handler>
bool HasEventHandler(const SceneObject& object) {
  if (object.destroyPending() || object.IsDestroyed()) return false;
  for (const auto& match : object.MatchesOf<Handler>())
    if (detail::Receives(*match.component)) return true;
  return false;
}

// The nearest object at or above `from` that handles `Handler`; null if none.
template <class Handler>
SceneObject* FindEventHandler(SceneObject* from) {
  for (SceneObject* o = from; o; o = o->parent())
    if (HasEventHandler<Handler>(*o)) return o;
  return nullptr;
}

// Calls `method` of every receiving `Handler` component of `target`, in component order. A handler that
// throws is reported and the next one still runs; an object or component destroyed meanwhile gets
// nothing more. Returns whether any component received the event.
template <class Handler, class Record>
bool ExecuteEvent(SceneObject* target, Record& record, void (Handler::*method)(Record&), const char* eventName) {
  if (!target || target->IsDestroyed() || target->destroyPending()) return false;
  ObjectRef<SceneObject> alive(target);
  struct Receiver {
    ObjectRef<Component> component;
    Handler* handler;
  };
  std::vector<Receiver> receivers;
  for (const auto& match : target->MatchesOf<Handler>())
    if (detail::Receives(*match.component))
      receivers.push_back({match.component, static_cast<Handler*>(match.typed)});
  for (auto& receiver : receivers) {
    if (!alive || alive->destroyPending()) break;
    Component* c = receiver.component.get();
    if (!c || !detail::Receives(*c)) continue;
    try {
      (receiver.handler->*method)(record);
    } catch (const std::exception& e) {
      ReportHandlerFailure(eventName, *c, e.what());
    } catch (...) {
      ReportHandlerFailure(eventName, *c, "unknown exception");
    }
  }
  return !receivers.empty();
}

// Sends the event to the nearest handler at or above `from`; returns that object, or null.
template <class Handler, class Record>
SceneObject* ExecuteHierarchy(SceneObject* from, Record& record, void (Handler::*method)(Record&),
                              const char* eventName) {
  SceneObject* target = FindEventHandler<Handler>(from);
  if (target) ExecuteEvent<Handler>(target, record, method, eventName);
  return target;
}

}  // namespace engine
