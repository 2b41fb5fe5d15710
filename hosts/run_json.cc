/*
 * Builds the JSON text of a frame or a step by appending its fields in a set order. A step's label
 * and two texts go through AppendJsonString, but its globals, heap and facts are copied as they
 * stand, so they must already be valid JSON.
 */
#include "run_json.h"

#include <string>

std::string FrameJson(const ScreenBuffer& screen, int cursor_x, int cursor_y, bool cursor_shown, bool end) {
  std::string json = "{\"rows\":" + RowsJson(screen) + ",\"attrs\":" + AttributesJson(screen) + ",\"cursor\":";
  json += cursor_shown ? "[" + std::to_string(cursor_x) + "," + std::to_string(cursor_y) + "]" : "null";
  json += end ? ",\"end\":true}" : ",\"end\":false}";
  return json;
}

std::string StepJson(const StepRecord& step, long frame) {
  std::string json;
  // This only saves regrowth; if escaping makes the text longer, the string still grows.
  json.reserve(step.label.size() + step.hungarian.size() + step.english.size() + step.globals.size() +
               step.heap.size() + step.facts.size() + 96);
  json += "{\"label\":";
  AppendJsonString(json, step.label);
  json += ",\"say\":{\"hu\":";
  AppendJsonString(json, step.hungarian);
  json += ",\"en\":";
  AppendJsonString(json, step.english);
  json += "},\"frame\":";
  json += std::to_string(frame);
  if (step.ticks != 0) {
    json += ",\"ticks\":";
    json += std::to_string(step.ticks);
  }
  json += ",\"globals\":";
  json += step.globals;
  json += ",\"heap\":";
  json += step.heap;
  if (!step.facts.empty()) {
    json += ",\"facts\":";
    json += step.facts;
  }
  json += '}';
  return json;
}
