/*
 * Builds the page as a stream of pieces: Begin writes the head, style and buttons, Frame one
 * section with the cells and their JSON, and Finish the steps, notes, closing text and scripts.
 * Frame and Finish call Begin themselves, so a run without frames still gets a whole page. The
 * program's name and the closing text pass through EscapedText, while data and code for script
 * elements pass through ScriptSafeJson or Inlined, so that neither can end its element early.
 * HtmlPage drives the same writer into a string.
 */
#include "html_page.h"

#include <utility>

#include "run_json.h"
#include "screen_markup.h"
#include "structure_panel_files.h"

namespace {

// The page's own rules; the colours come from the console's palette. The cell
// is sized in the font's character width, so a monospace font keeps the grid.
constexpr std::string_view kPageCss = R"css(
body{margin:0;padding:16px;background:#1e1e1e;color:#ddd;font:15px/1.4 system-ui,sans-serif}
h1{font-size:17px;font-weight:600;margin:0 0 8px}
.controls{display:flex;flex-wrap:wrap;gap:8px;align-items:center;margin:0 0 10px}
.controls button{font:inherit;padding:2px 10px}
.controls output{min-width:6em;text-align:center}
.number{font-size:14px;font-weight:normal;margin:0 0 4px}
.screen{position:relative;display:inline-block;padding:6px;background:#000;font-family:"DejaVu Sans Mono","Liberation Mono",Consolas,Menlo,"Courier New",monospace;font-size:16px;line-height:19px;margin:0 0 18px}
.row{white-space:pre;height:19px}
.screen-overlay{position:absolute;inset:6px;pointer-events:none;--cell-width:1ch;--cell-height:19px}
.row span{display:inline-block;height:19px;vertical-align:top}
.row span.cursor{display:inline;box-shadow:inset 0 -3px currentColor;animation:cursor 1s step-end infinite}
@keyframes cursor{50%{box-shadow:none}}
.run{display:flex;flex-wrap:wrap;gap:0 24px;align-items:flex-start}
.frames{flex:0 1 auto;max-width:100%;overflow-x:auto}
#structure{position:sticky;top:8px;margin:0 0 18px}
.end{white-space:pre-wrap;margin:0;padding:8px 10px;border-left:4px solid #888;background:#2a2a2a;font-family:"DejaVu Sans Mono","Liberation Mono",Consolas,Menlo,monospace;font-size:14px}
@media print{
body{background:#fff;color:#000;padding:0}
.controls,#structure,.screen-overlay{display:none}
.frame,.frame[hidden],.end,.end[hidden]{display:block!important;content-visibility:visible!important}
.frame{break-inside:avoid}.frame~.frame{break-before:page}
.screen{font-size:13px;line-height:15px;print-color-adjust:exact;-webkit-print-color-adjust:exact}
.row,.row span{height:15px}
.blink,.row span.cursor{animation:none}
.end{background:none;color:#000}
}
)css";

// The structure panel's script and rules, inlined whole: nothing in them may
// end the element they stand in, or open a comment there. "\/" and "\!" mean
// "/" and "!" wherever a script or a style sheet may hold them.
std::string Inlined(const unsigned char* bytes, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(bytes), size);
  std::string inlined;
  inlined.reserve(size + 256);
  for (std::size_t at = 0;;) {
    std::size_t next = text.find('<', at);
    if (next == std::string_view::npos) {
      inlined.append(text.substr(at));
      return inlined;
    }
    inlined.append(text.substr(at, next + 1 - at));
    // Only a "<" that starts one of these two sequences gets the backslash; the one in a
    // comparison such as a < b is copied as it stands.
    if (text.compare(next, 2, "</") == 0 || text.compare(next, 4, "<!--") == 0) inlined += '\\';
    at = next + 1;
  }
}

// The structure panel's style and script as the page holds them, made once.
const std::string& InlinedStyle() {
  // The array's last byte is left out here, whereas Finish passes a layout's size on as it is.
  static const std::string kInlined = Inlined(kStructureStyle, sizeof kStructureStyle - 1);
  return kInlined;
}
const std::string& InlinedScript() {
  static const std::string kInlined = Inlined(kStructureScript, sizeof kStructureScript - 1);
  return kInlined;
}

std::string FrameNumber(long index, bool final) {
  // The index counts from 0 and the reader from 1, so index 0 gives "Frame 1".
  std::string text = "Frame " + std::to_string(index + 1);
  return final ? text + ", the final screen" : text;
}

}  // namespace

std::string ScriptSafeJson(std::string_view json) {
  std::string safe;
  safe.reserve(json.size() + 64);
  for (std::size_t at = 0;;) {
    std::size_t next = json.find('<', at);
    // When no "<" is left, next is npos and the count is larger than what remains, so substr takes
    // the whole rest before the loop ends.
    safe.append(json.substr(at, next - at));
    if (next == std::string_view::npos) break;
    safe += "\\u003c";
    at = next + 1;
  }
  return safe;
}

HtmlPageWriter::HtmlPageWriter(std::string program, ByteSink sink)
    : StreamWriter(std::move(program), std::move(sink), "the page") {}

bool HtmlPageWriter::Begin() {
  // Frame and Finish both call this, and the flag lets only the first call write the head.
  if (begun_) return true;
  begun_ = true;
  // Escaped once for the title, the heading and the attribute value; program_ itself stays raw for
  // the comparison in Finish.
  std::string program = EscapedText(program_);
  std::string page;
  page += "<!DOCTYPE html>\n<html lang=\"hu\">\n<head>\n<meta charset=\"utf-8\">\n";
  page += "<meta name=\"viewport\" content=\"width=device-width\">\n";
  page += "<title>" + program + ": transcript</title>\n<style>";
  // The order counts: between CSS rules of equal weight the later one wins, so the page's rules
  // can override the palette, and the panel's can override both.
  page += PaletteCss();
  page += kPageCss;
  page += InlinedStyle();
  page += "</style>\n";
  page += "</head>\n<body data-program=\"" + program + "\">\n<h1 lang=\"en\">" + program + ": transcript</h1>\n";
  page += "<nav class=\"controls\" lang=\"en\">"
          "<button id=\"first\" title=\"First frame (Home)\">|&lt;</button>"
          "<button id=\"previous\" title=\"Previous frame (Left arrow)\">&lt; Previous</button>"
          "<output id=\"position\"></output>"
          "<button id=\"next\" title=\"Next frame (Right arrow)\">Next &gt;</button>"
          "<button id=\"last\" title=\"Last frame (End)\">&gt;|</button>"
          "<button id=\"all\">All frames</button></nav>\n";
  // Both elements stay open for the frames to come. Finish closes the inner one before the panel
  // and the outer one after the notes.
  page += "<div class=\"run\">\n<div class=\"frames\">\n";
  return Write(page);
}

bool HtmlPageWriter::Frame(const FrameRecord& frame) {
  if (!Begin()) return false;
  std::string page;
  page.reserve(16000);
  page += "<section class=\"frame\" id=\"frame-" + std::to_string(frames_ + 1) + "\">\n";
  page += "<h2 class=\"number\" lang=\"en\">" + FrameNumber(frames_, frame.final) + "</h2>\n";
  page += "<div class=\"screen\">\n";
  for (int row = 1; row <= kScreenRows; ++row) {
    // Columns count from 1, so 0 stands for no cursor in this row. With the cursor shown at x 5, y
    // 3, row 3 passes 5 and the other rows pass 0.
    int cursor_column = frame.cursor_shown && frame.cursor_y == row ? frame.cursor_x : 0;
    page += "<div class=\"row\">";
    page += RowMarkupWithCursor(frame.screen, row, cursor_column);
    page += "</div>\n";
  }
  // A browser does not run a script element of type text/plain, so the JSON rests there as data.
  page += "</div>\n<script type=\"text/plain\" class=\"frame-json\">";
  page += ScriptSafeJson(FrameJson(frame.screen, frame.cursor_x, frame.cursor_y, frame.cursor_shown, frame.final));
  page += "</script>\n</section>\n";
  ++frames_;
  return Write(page);
}

bool HtmlPageWriter::Finish(const ProgramEnd& end) {
  if (!Begin()) return false;
  std::string page;
  if (frames_ == 0) page += "<p lang=\"en\">The program showed no screen.</p>\n";
  // The element for the steps is opened by this write, filled by WriteSteps and closed by the last
  // write, so nothing else may go out in between.
  page += "</div>\n<aside id=\"structure\"></aside>\n<script type=\"text/plain\" id=\"steps\">";
  if (!Write(page)) return false;
  if (!WriteSteps(ScriptSafeJson)) return false;
  page = "</script>\n";
  // HTML entities are not decoded inside a script element, which is why the notes take the JSON
  // escape and the closing text below takes EscapedText.
  if (!notes_.empty()) page += "<script type=\"application/json\" id=\"notes\">" + ScriptSafeJson(notes_) + "</script>\n";
  page += "</div>\n";
  page += "<p class=\"end\" lang=\"en\">" + EscapedText(EndText(end)) + "</p>\n";
  // The program's layout first: the page's script (web/transcript-page.js,
  // with the panel's modules) finds it there.
  for (const EmbeddedLayout& layout : kLayouts) {
    // A program that has no layout of its own gets no extra script.
    if (program_ != layout.program) continue;
    page += "<script>";
    page += Inlined(layout.script, layout.size);
    page += "</script>\n";
  }
  page += "<script>";
  page += InlinedScript();
  page += "</script>\n</body>\n</html>\n";
  return Write(page);
}

std::string HtmlPage(const Transcript& transcript) {
  std::string page;
  // The sink appends to page by reference and always reports success.
  HtmlPageWriter writer(transcript.program, [&page](std::string_view bytes) {
    page += bytes;
    return true;
  });
  for (const FrameRecord& frame : transcript.frames) writer.Frame(frame);
  writer.Finish(transcript.end);
  return page;
}
