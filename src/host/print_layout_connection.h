#pragma once
// Hands the print layout the preferences store and the program's version text, and the
// light table the print layout's opening.
namespace vq {

void ConnectPrintLayout();

}  // namespace vq
