/*
 * Runs the settings tool once. It takes a named single-instance lock and stops if another program
 * holds it or it cannot be made. It then checks the processor for AVX and loads the model from the
 * injected or detected environment. It warns about any message the load left, and then shows the
 * dialog modally until it ends.
 */
#include "tools/settings/tuner_app.h"

#include "platform/sys/cpu_check.h"
#include "platform/sys/debug_output.h"
#include "platform/sys/instance_lock.h"
#include "tools/settings/tuner_dialog.h"
#include "tools/settings/tuner_texts.h"
#include "tools/settings/tuner_ui.h"

namespace {
InstanceLock g_instanceMutex;  // held until the run ends

// A guard built just after the lock is acquired, so the AVX exit and the normal end both release
// the lock when it is destroyed.
struct ReleaseLockAtEnd {
  ~ReleaseLockAtEnd() { g_instanceMutex.Release(); }
};
}  // namespace

int RunTuner(const TunerStartup& startup) {
  switch (g_instanceMutex.Acquire(kInstanceLockName)) {
    case InstanceLockResult::Acquired:
      break;
    case InstanceLockResult::HeldByOther:
      ShowTunerMessage(nullptr, Text(kLockHeldMessage), QMessageBox::Warning);
      return 0;
    case InstanceLockResult::Failed:
      DebugOutputF("Marv3_tuner: cannot make the lock file: %s\n", g_instanceMutex.failure().c_str());
      ShowTunerMessage(nullptr, Text(kLockFailedMessage + g_instanceMutex.failure()), QMessageBox::Critical);
      return -1;
  }
  const ReleaseLockAtEnd release;
  if (!(startup.cpuHasAvx ? startup.cpuHasAvx() : CpuHasAvx())) {
    ShowTunerMessage(nullptr, Text(kNoAvxMessage), QMessageBox::Critical);
    return 1;
  }
  TunerModel model(startup.environment ? startup.environment() : DetectEnvironment());
  model.Load();
  if (!model.recordMessage().empty()) ShowTunerMessage(nullptr, Text(model.recordMessage()), QMessageBox::Warning);
  CMarv3tunerDlg dialog(model);
  dialog.exec();
  return 0;
}
