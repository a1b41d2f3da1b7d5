// Every string the help table names is in the module, and fits the lookup's 256-byte buffer.
#include <doctest/doctest.h>

#include <windows.h>

#include <cstring>

#include "ui/help_table.h"
#include "core/module_instance.h"
#include "ui/module_resources.h"

using namespace vq;

TEST_CASE("every help row loads a text that the help line can hold") {
  constexpr int kLookupBuffer = 256;
  int rowsChecked = 0;
  for (std::int32_t dialog : DialogsWithHelp()) {
    for (const HelpRow& row : HelpRowsOf(dialog)) {
      CAPTURE(dialog);
      CAPTURE(row.item);
      CAPTURE(row.stringId);
      // One byte more than the lookup's buffer tells a text that would be cut.
      char text[kLookupBuffer + 1] = {};
      const int length = LoadResourceText(ModuleInstance(), row.stringId, text, sizeof text);
      CHECK(length > 0);
      CHECK(std::strlen(text) < kLookupBuffer);
      ++rowsChecked;
    }
  }
  CHECK(rowsChecked > 0);
}
