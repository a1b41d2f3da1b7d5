#include "host/netcourier_request.h"

#include <doctest/doctest.h>

#include <cstring>
#include <string>

using namespace vq;

TEST_CASE("the web request carries its fixed fields and cut texts") {
  NetcourierRequest request;
  std::memset(&request, 0xAB, sizeof request);
  InitNetcourierRequest(request, EditionFromFileName("QZApp (TiffQuibo).prf"), "12.345.678",
                        "Quibo  ");
  CHECK(request.recordSize == 780);
  CHECK(request.command == 0);
  CHECK(request.fixedOne == 1);
  CHECK(request.fixedSeven == 7);
  CHECK(std::string(request.edition) == "TiffQuibo");
  CHECK(std::string(request.version) == "12.345.");  // at most 7 characters
  CHECK(std::string(request.makerName) == "Quibo");
  CHECK(std::string(request.productName) == "Vornaquill Quibo (32 Bit)");
  CHECK(request.welcomeFlag == 0);
  CHECK(request.reserved632[16] == 0);

  const std::string longText(400, 'x');
  SetRequestText(request.secondText, longText);
  CHECK(std::strlen(request.secondText) == 255);
}

TEST_CASE("the edition is the text in the last parentheses") {
  CHECK(EditionFromFileName("QZApp (TiffQuibo).prf") == "TiffQuibo");
  CHECK(EditionFromFileName("a (b) (c).prf") == "c");
  CHECK(EditionFromFileName("plain.prf").empty());
  CHECK(EditionFromFileName("open (unclosed.prf").empty());
}
