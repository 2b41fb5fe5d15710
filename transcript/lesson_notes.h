// A teacher's notes for a transcript page, read from a lesson file
// (NAME-lesson.json: {"program", "keys", "notes"}), a run document with its
// notes, or a list of notes alone, as the web page writes them.
#pragma once

#include <optional>
#include <string>
#include <string_view>

/// The most a notes file may hold, and a note's longest text in characters
/// (the page's own limits).
constexpr std::size_t kNotesFileBytes = 64u << 20;
constexpr std::size_t kNoteCharacters = 4000, kNotesMax = 1000;

/// The notes of text as the run document writes them, compact and sorted by
/// step: [{"step":N,"text":"…"},...]. Nothing, and why in error, for a text
/// that is no JSON, holds no list of notes (each a step from 0 and a text of
/// 1 to kNoteCharacters characters, not only blanks, no step twice), or is a
/// lesson of a program other than program.
std::optional<std::string> ReadNotes(std::string_view text, const std::string& program, std::string& error);
