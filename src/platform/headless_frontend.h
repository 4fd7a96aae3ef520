#pragma once

#include "platform/frontend.h"
#include "platform/keys.h"

// No window: keys come from the script, and Esc once it has run out.
class HeadlessFrontend final : public Frontend {
 public:
  explicit HeadlessFrontend(KeyScript& script) : script_(script) {}
  bool open(const Surface&) override { return true; }
  void present(const Surface&) override {}
  std::uint8_t readKeyCode() override;
  ViewerInput readInput() override;
  void close() override {}

 private:
  KeyScript& script_;
};
