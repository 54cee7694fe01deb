/*
 * Shows short messages through a single service that is found or created on first use. Each
 * request runs as its own routine, which may wait for spacing, pushes the older messages up, takes
 * a message object from a pool and starts its animation. Messages on show are listed oldest first
 * and limited in number. Finished objects return to the pool switched off and are used again
 * before the template is copied.
 */
#include "cardtable/XUIMidMsg.h"

#include <cctype>

#include "cardtable/XUIMidMsgAnimator.h"
#include "engine/assets/BuiltInResources.h"
#include "engine/core/Engine.h"
#include "engine/ui/Canvas.h"
#include "common/UtilsClass.h"

namespace {

// The single service. A reference rather than a pointer: it empties if the service's object is
// destroyed, and the next use makes a new one.
engine::ObjectRef<XUIMidMsg> instance;

}  // namespace

// A live cached reference comes first, then a service already in the scenes, and a new one is
// created only when both fail.
XUIMidMsg* XUIMidMsg::Instance() {
  if (XUIMidMsg* existing = instance.get()) return existing;
  engine::Engine& engine = engine::Engine::Current();
  XUIMidMsg* found = engine.scenes().FindComponent<XUIMidMsg>();
  instance = found ? found : Create();
  return instance.get();
}

XUIMidMsg* XUIMidMsg::Create() {
  engine::Engine& engine = engine::Engine::Current();
  engine::SceneObject& object = engine.scenes().activeScene().CreateObject("XUIMidMsg");
  object.set_layer(engine.layers().NameToLayer("UI"));
  if (engine::SceneObject* topUI = engine.scenes().FindObject("TopUI")) {
    object.AddComponent<engine::Canvas>();
    object.placement().SetParent(&topUI->placement(), true);
    Vesper::UtilsClass::ResetLocal(object.placement());
    // A fifth of the screen's height above TopUI's centre, in the units of a scaled canvas (pixels
    // when the canvas is not scaled).
    const engine::Canvas* root = engine::Canvas::FindInParents(*topUI);
    const float scale = root ? root->rootCanvas()->scaleFactor() : 1.0f;
    // At height 1080 and scale factor 1.5 this is 216 / 1.5 = 144 units up.
    object.placement().set_localPosition({0, static_cast<float>(engine.screen().height / 5) / scale, 0});
  } else {
    // The service is still created without TopUI, so Instance has something to return.
    engine::log::Error("当前场景找不到任何Canvas");
  }
  XUIMidMsg& service = object.AddComponent<XUIMidMsg>();
  service.MsgTemplate.asset = engine::BuiltInResources::Current().LoadTemplate(kTemplateName);
  service.OnInit();
  return &service;
}

void XUIMidMsg::QuickMsg(std::string msgStr) {
  XUIMidMsg* service = Instance();
  // A service found in a scene has not been through Create, so it may still need this; on a
  // prepared one the call returns at once.
  service->OnInit();
  service->ShowMsg(std::move(msgStr));
}

void XUIMidMsg::FormatMsg(const std::string& msgStr, const std::vector<std::string>& args) {
  QuickMsg(Format(msgStr, args));
}

// Replaces {0}, {1} and so on with the arguments: "{0} of {1}" with 2 and 5 gives "2 of 5". A
// doubled brace yields a single one, so "{{0}}" becomes "{0}". Anything else, such as "{}" or an
// index without an argument, is copied unchanged.
std::string XUIMidMsg::Format(const std::string& msgStr, const std::vector<std::string>& args) {
  std::string out;
  for (size_t i = 0; i < msgStr.size(); ++i) {
    const char c = msgStr[i];
    if ((c == '{' || c == '}') && i + 1 < msgStr.size() && msgStr[i + 1] == c) {
      out += c;
      ++i;
      continue;
    }
    if (c == '{') {
      // The index, read without overflow: anything past the arguments stays as written.
      size_t end = i + 1, index = 0;
      while (end < msgStr.size() && std::isdigit(static_cast<unsigned char>(msgStr[end]))) {
        // Once the index exceeds the argument count it stops growing, though the digits are still
        // passed over. With 2 arguments "{999}" stops at 9, which is still out of range.
        if (index <= args.size()) index = index * 10 + static_cast<size_t>(msgStr[end] - '0');
        ++end;
      }
      if (end > i + 1 && end < msgStr.size() && msgStr[end] == '}') {
        if (index < args.size()) {
          out += args[index];
          // The loop's own increment then steps past the closing brace. Inserted text is not
          // scanned again, so braces inside an argument stay as they are.
          i = end;
          continue;
        }
      }
    }
    out += c;
  }
  return out;
}

// The text is handed to the routine by value, so the routine owns it across its wait.
void XUIMidMsg::ShowMsg(std::string msgStr) { StartRoutine(Show(std::move(msgStr))); }

void XUIMidMsg::OnInit() {
  if (IsInit) return;
  m_MsgTempllatePool.clear();
  // A model message placed under the service in its scene takes the template's place.
  if (engine::PlacementNode* child = placement().Find(kTemplateName)) {
    // Drops the built-in asset, leaving the scene's model as the only source.
    MsgTemplate = {};
    MsgTemplate.object = &child->sceneObject();
    // The model serves only to be copied, so it is hidden; PoolGet switches each copy on.
    child->sceneObject().SetActive(false);
  }
  IsInit = true;
}

engine::Routine XUIMidMsg::Show(std::string msgStr) {
  engine::Engine& engine = engine::Engine::Current();
  // Measured once: a message waits at most one spacing, in game time.
  if (engine.realtimeSinceStartup() - lastTime <= kSpacingSeconds) co_await engine::WaitSeconds(kSpacingSeconds);
  // Taken after any wait, so the next request measures from when this message appears, not from
  // when it was asked for.
  lastTime = engine.realtimeSinceStartup();
  if (!sceneObject().activeSelf()) sceneObject().SetActive(true);
  // Drops messages destroyed in the meantime, so the limit counts live ones and the calls below do
  // not reach an empty reference.
  std::erase_if(m_WaitingMsgList, [](const auto& m) { return !m; });
  if (m_WaitingMsgList.size() == static_cast<size_t>(MSG_LIMIT)) {
    engine::ObjectRef<XUIMidMsgAnimator> oldest = m_WaitingMsgList.front();
    // Off the list before it fades, so the loop below does not also move it up.
    m_WaitingMsgList.erase(m_WaitingMsgList.begin());
    oldest->FadeOut();
  }
  const int count = static_cast<int>(m_WaitingMsgList.size());
  // Index 0 is the oldest. The new message joins the list afterwards, so neither the count nor the
  // move includes it.
  for (int i = 0; i < count; ++i) m_WaitingMsgList[i]->MoveUp(i, count);
  XUIMidMsgAnimator* message = PoolGet();
  if (!message) co_return;
  m_WaitingMsgList.emplace_back(message);
  message->StartAnimate(msgStr);
}

// Pooled references may have emptied, so they are popped until a live one turns up. Only a newly
// made object needs the animator, parent and controller set; a pooled one has them already.
XUIMidMsgAnimator* XUIMidMsg::PoolGet() {
  XUIMidMsgAnimator* message = nullptr;
  while (!message && !m_MsgTempllatePool.empty()) {
    message = m_MsgTempllatePool.back().get();
    m_MsgTempllatePool.pop_back();
  }
  if (!message) {
    engine::SceneObject* made = MsgTemplate.Instantiate(sceneObject().scene(), nullptr);
    if (!made) {
      engine::log::Error("XUIMidMsg: no message template");
      return nullptr;
    }
    message = &made->AddComponent<XUIMidMsgAnimator>();
    made->placement().SetParent(&placement(), true);
    message->UICtrler = this;
  }
  engine::SceneObject& object = message->sceneObject();
  // Runs for new and reused objects alike, so a reused message does not start from where its last
  // animation left it.
  Vesper::UtilsClass::ResetTransform(object.placement(), false, false);
  object.SetActive(true);
  return message;
}

// Keeps the object for reuse instead of destroying it.
void XUIMidMsg::PoolDelete(XUIMidMsgAnimator& msgInstance) {
  msgInstance.sceneObject().SetActive(false);
  m_MsgTempllatePool.emplace_back(&msgInstance);
}
