#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "cardtable/ObjectTemplate.h"
#include "engine/core/Component.h"
#include "engine/core/EngineObject.h"
#include "engine/core/Routine.h"

class XUIMidMsgAnimator;

// The app's short messages in the upper middle of the screen. A message grows in, stays 1.5 s, then
// rises and fades; newer messages push older ones up, at most three are shown at once, and a message
// that follows the previous one within 0.2 s is held back 0.2 s. Made on first use; message objects
// are pooled.
class XUIMidMsg : public engine::Component {
 public:
  static constexpr std::int32_t MSG_LIMIT = 3;
  static constexpr float kSpacingSeconds = 0.2f;
  static constexpr const char* kTemplateName = "MidTipTemplate";

  std::vector<engine::ObjectRef<XUIMidMsgAnimator>> m_WaitingMsgList;  // in display phase, oldest first
  cardtable::ObjectTemplate MsgTemplate;

  // The service, made on first use.
  static XUIMidMsg* Instance();
  static void QuickMsg(std::string msgStr);
  // "{0}", "{1}"... in `msgStr` replaced by the arguments ("{{" and "}}" stand for braces).
  static void FormatMsg(const std::string& msgStr, const std::vector<std::string>& args);
  static std::string Format(const std::string& msgStr, const std::vector<std::string>& args);

  void ShowMsg(std::string msgStr);
  void OnInit();
  // An active message object, from the pool or newly made; null without a usable template.
  XUIMidMsgAnimator* PoolGet();
  void PoolDelete(XUIMidMsgAnimator& msgInstance);

 protected:
  void OnCreate() override { OnInit(); }

 private:
  static XUIMidMsg* Create();
  engine::Routine Show(std::string msgStr);

  std::vector<engine::ObjectRef<XUIMidMsgAnimator>> m_MsgTempllatePool;  // a stack: the last is taken first
  bool IsInit = false;
  double lastTime = 0;  // real time since start-up when the last message was shown
};
