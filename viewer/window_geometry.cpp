#include "window_geometry.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "platform.h"

namespace {

constexpr char kOption[] = "-geometry";
constexpr char kAcceptedForm[] =
    "expected WIDTHxHEIGHT[{+-}X{+-}Y] or {+-}X{+-}Y, sizes 1 to 32767, offsets up to 32767";

// X's parser reads numbers into an int without checking for overflow, so
// a long one could wrap round to a plausible size.
bool HasLongNumber(const char* value) {
  constexpr int kMaxDigits = 5;  // kMaxWindowCoordinate has five
  int digits = 0;
  for (const char* c = value; *c; ++c) {
    if (!std::isdigit(static_cast<unsigned char>(*c))) {
      digits = 0;
    } else if (digits > 0 || *c != '0') {
      if (++digits > kMaxDigits) return true;
    }
  }
  return false;
}

// `value` as a terminal shows it harmlessly on one short line: each byte
// outside printable ASCII as a \xNN escape, cut after kMaxEcho characters.
std::string Echo(const char* value) {
  constexpr std::size_t kMaxEcho = 64;
  std::string echo;
  for (const char* c = value; *c; ++c) {
    const unsigned char byte = *c;
    char piece[5] = {static_cast<char>(byte), '\0'};
    if (byte < 0x20 || byte > 0x7e) std::snprintf(piece, sizeof piece, "\\x%02x", byte);
    if (echo.size() + std::strlen(piece) > kMaxEcho) return echo + "...";
    echo += piece;
  }
  return echo;
}

bool InRange(int value, int low, int high) { return low <= value && value <= high; }

std::optional<WindowGeometry> ParseGeometry(const char* value) {
  if (HasLongNumber(value)) return std::nullopt;
  int x = 0, y = 0;
  unsigned width = 0, height = 0;
  const int mask = ParseGeometryString(value, x, y, width, height);
  WindowGeometry geometry;
  geometry.hasSize = (mask & kGeometryWidth) && (mask & kGeometryHeight);
  geometry.hasPosition = (mask & kGeometryX) && (mask & kGeometryY);
  const bool halfSize = !geometry.hasSize && (mask & (kGeometryWidth | kGeometryHeight));
  const bool halfPosition = !geometry.hasPosition && (mask & (kGeometryX | kGeometryY));
  if (halfSize || halfPosition || !(geometry.hasSize || geometry.hasPosition)) return std::nullopt;
  if (geometry.hasSize) {
    // A negative height comes back as a huge unsigned one.
    if (width < 1 || width > kMaxWindowCoordinate || height < 1 || height > kMaxWindowCoordinate) {
      return std::nullopt;
    }
    geometry.width = static_cast<int>(width);
    geometry.height = static_cast<int>(height);
  }
  if (geometry.hasPosition) {
    if (!InRange(x, -kMaxWindowCoordinate, kMaxWindowCoordinate) ||
        !InRange(y, -kMaxWindowCoordinate, kMaxWindowCoordinate)) {
      return std::nullopt;
    }
    // X's parser gives an offset from the right or bottom edge negated.
    geometry.fromRight = mask & kGeometryXNegative;
    geometry.fromBottom = mask & kGeometryYNegative;
    geometry.x = geometry.fromRight ? -x : x;
    geometry.y = geometry.fromBottom ? -y : y;
  }
  return geometry;
}

// Shifts argv[from + count ...] down over argv[from ...], keeping the final null.
void RemoveArguments(int& argc, char** argv, int from, int count) {
  std::memmove(argv + from, argv + from + count, (argc - from - count + 1) * sizeof *argv);
  argc -= count;
}

}  // namespace

std::optional<WindowGeometry> TakeGeometryOption(int& argc, char** argv, std::string& error) {
  WindowGeometry geometry;
  int i = 1;
  while (i < argc) {
    if (std::strcmp(argv[i], kOption) != 0) {
      ++i;
      continue;
    }
    if (i + 1 >= argc) {
      error = std::string("vireloop: -geometry needs a value: ") + kAcceptedForm;
      return std::nullopt;
    }
    const std::optional<WindowGeometry> parsed = ParseGeometry(argv[i + 1]);
    if (!parsed) {
      error = "vireloop: bad -geometry \"" + Echo(argv[i + 1]) + "\": " + kAcceptedForm;
      return std::nullopt;
    }
    geometry = *parsed;
    RemoveArguments(argc, argv, i, 2);
  }
  return geometry;
}

WindowPosition PlaceWindow(const WindowGeometry& geometry, int windowWidth, int windowHeight,
                           int screenWidth, int screenHeight) {
  const int x = geometry.fromRight ? screenWidth - windowWidth - geometry.x : geometry.x;
  const int y = geometry.fromBottom ? screenHeight - windowHeight - geometry.y : geometry.y;
  return {std::max(x, 0), std::max(y, 0)};
}
