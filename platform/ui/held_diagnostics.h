#pragma once
// The diagnostic lines of the programs' libraries (DebugOutput and Qt's messages) held back while
// a program or command runs: one that ends well says nothing on stderr, one that fails shows them
// after its own reason. A fatal Qt message is written at once (the process ends next).
class HeldDiagnostics {
 public:
  HeldDiagnostics();
  ~HeldDiagnostics();
  HeldDiagnostics(const HeldDiagnostics&) = delete;
  HeldDiagnostics& operator=(const HeldDiagnostics&) = delete;
  // Writes what was held on stderr.
  void Show();
};
