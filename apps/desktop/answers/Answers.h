#pragma once

#include "answers/JavaSide.h"

// Each adds the answers of one topic, and posts what the Java side says about it before launch. None of them pretends:
// what the desktop lacks, it says that it lacks.
namespace desktop {

// The device, toasts, ads and the store.
void addBridgeAnswers(JavaSide& side);
// Signing in, and what needs an account.
void addAccountAnswers(JavaSide& side);
// The policy agreement, consent and cross-promotion.
void addUtilAnswers(JavaSide& side);

} // namespace desktop
