#include "run_json.h"

#include <string>

std::string FrameJson(const ScreenBuffer& screen, int cursor_x, int cursor_y, bool cursor_shown, bool end) {
  std::string json = "{\"rows\":" + RowsJson(screen) + ",\"cursor\":";
  json += cursor_shown ? "[" + std::to_string(cursor_x) + "," + std::to_string(cursor_y) + "]" : "null";
  json += end ? ",\"end\":true}" : ",\"end\":false}";
  return json;
}

std::string StepJson(std::string_view label, long frame, long ticks, std::string_view globals_json,
                     std::string_view heap_json) {
  std::string json;
  json.reserve(label.size() + globals_json.size() + heap_json.size() + 64);
  json += "{\"label\":";
  AppendJsonString(json, label);
  json += ",\"frame\":";
  json += std::to_string(frame);
  if (ticks != 0) {
    json += ",\"ticks\":";
    json += std::to_string(ticks);
  }
  json += ",\"globals\":";
  json += globals_json;
  json += ",\"heap\":";
  json += heap_json;
  json += '}';
  return json;
}
