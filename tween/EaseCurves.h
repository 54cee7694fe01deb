#pragma once

// The ease curves of the tween library: each maps a progress value (normally 0..1, not clamped) to an
// eased value, computed in 32-bit floats. An Out curve is the In curve mirrored (1 - In(1 - t)); every
// InOut curve splits at t = 0.5.
namespace tween::ease {

float Linear(float t);
float InBack(float t);
float InBounce(float t);
float InCirc(float t);
float InCubic(float t);
float InElastic(float t);
float InExpo(float t);
float InQuad(float t);
float InQuart(float t);
float InQuint(float t);
float InSine(float t);
float OutBack(float t);
float OutBounce(float t);
float OutCirc(float t);
float OutCubic(float t);
float OutElastic(float t);
float OutExpo(float t);
float OutQuad(float t);
float OutQuart(float t);
float OutQuint(float t);
float OutSine(float t);
float InOutBack(float t);
float InOutBounce(float t);
float InOutCirc(float t);
float InOutCubic(float t);
float InOutElastic(float t);
float InOutExpo(float t);
float InOutQuad(float t);
float InOutQuart(float t);
float InOutQuint(float t);
float InOutSine(float t);

}  // namespace tween::ease
