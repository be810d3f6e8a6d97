// Compact JSON written as it goes into one string. A JSON tree lets its
// values go through a stack it allocates, which fails when memory has run
// out, inside a destructor, while std::bad_alloc unwinds; this writer holds
// nothing but its text, so letting it go needs no memory at all.
//
// Scalars are written by nlohmann::json's own serialiser (a scalar value
// goes without allocating), so the text is the same byte for byte as a
// tree's dump().
#pragma once

#include <cstddef>
#include <nlohmann/json.hpp>
#include <string>
#include <type_traits>

namespace writers {

class JsonText {
 public:
  JsonText& BeginObject() { return Open('{'); }
  JsonText& EndObject() { return Close('}'); }
  JsonText& BeginArray() { return Open('['); }
  JsonText& EndArray() { return Close(']'); }

  // A member's name: plain ASCII of our own, written as it is.
  JsonText& Key(const char* name) {
    Separate();
    text_ += '"';
    text_ += name;
    text_ += "\":";
    needsComma_ = false;
    return *this;
  }

  JsonText& String(const std::string& value) {
    return Scalar(nlohmann::json(value));  // escaped as dump() escapes it
  }
  // The same, with what is not UTF-8 replaced by U+FFFD where dump() would
  // refuse it.
  JsonText& StringReplacingInvalid(const std::string& value) {
    Separate();
    text_ += nlohmann::json(value).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    needsComma_ = true;
    return *this;
  }

  // Integers as integers; float and double as dump() writes a double.
  template <typename Number>
  JsonText& Value(Number value) {
    static_assert(std::is_arithmetic_v<Number>, "a number");
    if constexpr (std::is_floating_point_v<Number>) {
      return Scalar(nlohmann::json(static_cast<double>(value)));
    } else {
      Separate();
      text_ += std::to_string(value);
      needsComma_ = true;
      return *this;
    }
  }

  JsonText& Bool(bool value) {
    Separate();
    text_ += value ? "true" : "false";
    needsComma_ = true;
    return *this;
  }

  // `json`, already written text of one value or of the items of an array
  // (several values, comma-separated).
  JsonText& Raw(const std::string& json) {
    Separate();
    text_ += json;
    needsComma_ = true;
    return *this;
  }

  const std::string& text() const { return text_; }
  std::string Take() { return std::move(text_); }

 private:
  JsonText& Open(char bracket) {
    Separate();
    text_ += bracket;
    needsComma_ = false;
    return *this;
  }
  JsonText& Close(char bracket) {
    text_ += bracket;
    needsComma_ = true;
    return *this;
  }
  JsonText& Scalar(const nlohmann::json& value) {
    Separate();
    text_ += value.dump();
    needsComma_ = true;
    return *this;
  }
  void Separate() {
    if (needsComma_) text_ += ',';
  }

  std::string text_;
  bool needsComma_ = false;
};

}  // namespace writers
