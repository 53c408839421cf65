/*
 * Looks up entries by name in a validated image view, checks their type and length, and returns
 * the values as copies. The typed getters all go through Require, some by way of GetFloats, so a
 * missing or ill-typed entry throws TitleDataError with its name before any of its value is read.
 * Nothing changes after construction.
 */
#include "game/core/title_data.h"

#include <fmt/format.h>

namespace starvane {
namespace {

using kiln::xex::Record;
using kiln::xex::RecordType;

// Turns a refused image into an exception. The constructor calls this in its initialiser list, so
// a TitleData never exists without an opened view.
kiln::xex::ImageView OpenImage(std::span<const uint8_t> image) {
  kiln::xex::ImageCheck check;
  std::optional<kiln::xex::ImageView> view = kiln::xex::ImageView::Open(image, &check);
  if (!view) {
    throw TitleDataError(
        fmt::format("title image is damaged: {} (status {:08X})", check.fault, check.status));
  }
  return *view;
}

}  // namespace

TitleData::TitleData(std::span<const uint8_t> image) : view_(OpenImage(image)) {}

// Says nothing about the type: a getter can still throw for an entry that this reports as present.
bool TitleData::Has(std::string_view name) const {
  return view_.Find(name).has_value();
}

// `types` decides what is accepted, while `wanted` is only the wording of the error message, so a
// change to one needs a matching change to the other.
Record TitleData::Require(std::string_view name, std::initializer_list<RecordType> types,
                          const char* wanted) const {
  std::optional<Record> record = view_.Find(name);
  if (!record) {
    throw TitleDataError(fmt::format("title data entry '{}' is missing", name));
  }
  for (RecordType type : types) {
    if (record->type == type) {
      return *record;
    }
  }
  throw TitleDataError(fmt::format("title data entry '{}' is a {}, wanted {}", name,
                                   kiln::xex::RecordTypeName(record->type), wanted));
}

// A count of 0 turns the check off, so a caller cannot use it to demand an empty array.
void TitleData::RequireCount(const Record& record, size_t count) const {
  if (count != 0 && record.count != count) {
    throw TitleDataError(fmt::format("title data entry '{}' holds {} values, not {}", record.name,
                                     record.count, count));
  }
}

float TitleData::GetFloat(std::string_view name) const {
  Record record = Require(name, {RecordType::kF32, RecordType::kS32}, "float");
  // The word is read unsigned and taken as signed before it becomes a float: 0xFFFFFFFF gives
  // -1.0, not 4294967295.0.
  if (record.type == RecordType::kS32) {
    return static_cast<float>(static_cast<int32_t>(view_.ReadU32(record.value_offset)));
  }
  return view_.ReadF32(record.value_offset);
}

int32_t TitleData::GetInt(std::string_view name) const {
  Record record = Require(name, {RecordType::kS32}, "integer");
  return static_cast<int32_t>(view_.ReadU32(record.value_offset));
}

std::vector<float> TitleData::GetFloats(std::string_view name, size_t count) const {
  Record record = Require(name, {RecordType::kF32Array, RecordType::kS32Array}, "float array");
  RequireCount(record, count);
  std::vector<float> values(record.count);
  for (uint32_t i = 0; i < record.count; ++i) {
    // Elements take 4 bytes in both array types, so element 3 lies 12 bytes past value_offset.
    uint32_t offset = record.value_offset + i * 4;
    values[i] = record.type == RecordType::kF32Array
                    ? view_.ReadF32(offset)
                    : static_cast<float>(static_cast<int32_t>(view_.ReadU32(offset)));
  }
  return values;
}

std::vector<int32_t> TitleData::GetInts(std::string_view name, size_t count) const {
  // Float arrays are refused here although GetFloats takes integer ones, so a fraction is never
  // dropped silently.
  Record record = Require(name, {RecordType::kS32Array}, "integer array");
  RequireCount(record, count);
  std::vector<int32_t> values(record.count);
  for (uint32_t i = 0; i < record.count; ++i) {
    values[i] = static_cast<int32_t>(view_.ReadU32(record.value_offset + i * 4));
  }
  return values;
}

Colour TitleData::GetColour(std::string_view name) const {
  std::vector<float> values = GetFloats(name);
  // Checked after the read because RequireCount can test for one length only, and two are valid
  // here.
  if (values.size() != 3 && values.size() != 4) {
    throw TitleDataError(fmt::format("title data entry '{}' holds {} values, not a colour (3 or 4)",
                                     name, values.size()));
  }
  return Colour{values[0], values[1], values[2], values.size() == 4 ? values[3] : 1.0f};
}

std::vector<Point2> TitleData::GetPoints(std::string_view name, size_t count) const {
  std::vector<float> values = GetFloats(name);
  // `count` is in points and GetFloats counts floats, so it is applied here instead: a count of 4
  // needs 8 values. With count 0 any even length passes, and an empty array gives no points.
  if (values.size() % 2 != 0 || (count != 0 && values.size() != count * 2)) {
    throw TitleDataError(fmt::format("title data entry '{}' holds {} values, not {} points", name,
                                     values.size(), count == 0 ? "whole" : std::to_string(count)));
  }
  std::vector<Point2> points(values.size() / 2);
  for (size_t i = 0; i < points.size(); ++i) {
    points[i] = Point2{values[2 * i], values[2 * i + 1]};
  }
  return points;
}

std::string TitleData::GetString(std::string_view name) const {
  return std::string(view_.StringOf(Require(name, {RecordType::kString}, "text")));
}

std::vector<std::string> TitleData::GetStrings(std::string_view name, size_t count) const {
  Record record = Require(name, {RecordType::kStringArray}, "text array");
  RequireCount(record, count);
  std::vector<std::string> values;
  values.reserve(record.count);
  for (uint32_t i = 0; i < record.count; ++i) {
    values.emplace_back(view_.StringElement(record, i));
  }
  return values;
}

// Scans every record and keeps their order in the image. An empty prefix returns all names; no
// match gives an empty vector instead of an exception.
std::vector<std::string> TitleData::NamesWithPrefix(std::string_view prefix) const {
  std::vector<std::string> names;
  for (uint32_t i = 0; i < view_.record_count(); ++i) {
    std::string_view name = view_.RecordAt(i).name;
    if (name.starts_with(prefix)) {
      names.emplace_back(name);
    }
  }
  return names;
}

}  // namespace starvane
