/*
 * Feeds ReadNotes small JSON texts as heapdemo's lesson and checks both of its answers: one
 * canonical string of notes, or nothing with a reason. Three inputs of different shape must give
 * the same string, which covers sorting, escapes and ignored extra members together. Refusals are
 * matched by a fragment of their message, so the words around it may change. The cases at the
 * limits are built from the header's constants and follow them when they change.
 */
#include "lesson_notes.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// The program is fixed as heapdemo, so a text that names another one is refused.
std::optional<std::string> Notes(const std::string& text, std::string* why = nullptr) {
  std::string error;
  std::optional<std::string> notes = ReadNotes(text, "heapdemo", error);
  if (why) *why = error;
  return notes;
}

TEST(LessonNotes, ALessonARunDocumentAndAListGiveTheNotesSortedAndWrittenAsTheRunDocumentWritesThem) {
  const std::string expected = R"([{"step":1,"text":"a\n\"b\" é 😀"},{"step":7,"text":"<c>"}])";
  for (const std::string& text : {
           // The step order is reversed and é and the emoji are escaped, the latter as a surrogate
           // pair; both must come out as plain UTF-8, while the line feed and quotes stay escaped.
           std::string(R"({"program":"heapdemo","keys":"%0A","notes":[{"step":7,"text":"<c>"},{"step":1,"text":"a\n\"b\" \u00e9 \ud83d\ude00"}]})"),
           std::string(R"( {"program":"heapdemo","frames":[{"rows":["x"],"end":true}],"steps":[{"label":"y","frame":0}],)"
                       R"("notes":[{"step":1,"text":"a\n\"b\" é 😀"},{"step":7,"text":"<c>"}],"status":0} )"),
           std::string(R"([{"text":"a\n\"b\" é 😀","step":1},{"step":7,"text":"\u003cc>","more":[1,2,{"x":null}]}])"),
       }) {
    std::optional<std::string> notes = Notes(text);
    ASSERT_TRUE(notes) << text;
    EXPECT_EQ(*notes, expected);
  }
  EXPECT_EQ(Notes(R"({"notes":[]})"), "[]");
}

TEST(LessonNotes, WhatIsNoNotesIsRefusedWithWhy) {
  // A step of 7e0 is valid JSON but not written as a whole number, so it gives "no step"; 01 is
  // not JSON at all and gives "no lesson".
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"", "no lesson"},
      {"{", "no lesson"},
      {R"({"notes":[]} x)", "no lesson"},
      {R"({"notes":{}})", "no lesson"},
      {R"({"keys":"x"})", "no lesson"},
      {R"("notes")", "no lesson"},
      {R"([{"step":1}])", "no lesson"},
      {R"([{"step":"1","text":"a"}])", "no lesson"},
      {R"([{"step":-1,"text":"a"}])", "no step"},
      {R"([{"step":1.5,"text":"a"}])", "no step"},
      {R"([{"step":7e0,"text":"a"}])", "no step"},
      {R"([{"step":01,"text":"a"}])", "no lesson"},
      {R"([{"step":1,"text":" \n\t\u00a0"}])", "empty"},
      {R"([{"step":1,"text":"a"},{"step":1,"text":"b"}])", "two notes"},
      {R"([{"step":1,"text":"\ud800"}])", "no lesson"},
      {R"([{"step":1,"text":"\udc00x"}])", "no lesson"},
      {"[{\"step\":1,\"text\":\"\xC3\"}]", "no lesson"},
      {"[{\"step\":1,\"text\":\"\xC0\x80\"}]", "no lesson"},
      {"[{\"step\":1,\"text\":\"a\tb\"}]", "no lesson"},
      {R"({"program":"weekdays","notes":[]})", "a lesson of weekdays"},
      {R"({"program":7,"notes":[]})", "another program"},
      {"[{\"step\":1,\"text\":\"" + std::string(kNoteCharacters + 1, 'a') + "\"}]", "longer than"},
      {std::string(600, '[') + std::string(600, ']'), "no lesson"},
  };
  for (const auto& [text, says] : cases) {
    std::string why;
    EXPECT_FALSE(Notes(text, &why)) << text.substr(0, 80);
    EXPECT_NE(why.find(says), std::string::npos) << text.substr(0, 80) << ": " << why;
  }
  std::string many = "[";
  // Counting up to and including kNotesMax gives one note too many, with distinct steps so that
  // the refusal is for the count alone.
  for (std::size_t k = 0; k <= kNotesMax; ++k) many += (k ? ",{\"step\":" : "{\"step\":") + std::to_string(k) + ",\"text\":\"a\"}";
  std::string why;
  EXPECT_FALSE(Notes(many + "]", &why));
  EXPECT_NE(why.find("more than"), std::string::npos);
  // The longest note is taken, counted in characters rather than bytes.
  std::string longest;
  // This letter takes two bytes in UTF-8, so 4000 of them are 8000 bytes.
  for (std::size_t k = 0; k < kNoteCharacters; ++k) longest += "ő";
  EXPECT_TRUE(Notes("[{\"step\":1,\"text\":\"" + longest + "\"}]"));
}

}  // namespace
