#include "frame/key_names.h"

namespace kel {
namespace {

constexpr KeyNameEntry kKeyNames[] = {
    {"enter", {13, 0}},
    {"space", {32, 0}},
    {"backspace", {8, 0}},
    {"esc", {27, 0}},
    {"tab", {9, 0}},
    {"up", {0, 72}},
    {"down", {0, 80}},
    {"left", {0, 75}},
    {"right", {0, 77}},
    {"home", {0, 71}},
    {"end", {0, 79}},
    {"pgup", {0, 73}},
    {"pgdn", {0, 81}},
    {"ins", {0, 82}},
    {"del", {0, 83}},
    {"f1", {0, 59}},
    {"f2", {0, 60}},
    {"f3", {0, 61}},
    {"f4", {0, 62}},
    {"f5", {0, 63}},
    {"f6", {0, 64}},
    {"f7", {0, 65}},
    {"f8", {0, 66}},
    {"f9", {0, 67}},
    {"f10", {0, 68}},
    {"f11", {0, 133}},
    {"f12", {0, 134}},
    // A script line starting with # is a comment: this is the key.
    {"hash", {'#', 0}},
};

char Lower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

}  // namespace

std::span<const KeyNameEntry> KeyNames() { return kKeyNames; }

bool NamedKey(std::string_view name, Key* key) {
  for (const KeyNameEntry& n : kKeyNames) {
    if (n.name.size() != name.size()) continue;
    bool same = true;
    for (std::size_t i = 0; i < name.size() && same; ++i) same = Lower(name[i]) == n.name[i];
    if (same) {
      *key = n.key;
      return true;
    }
  }
  return false;
}

}  // namespace kel
