// PrintCommand: the job is laid out whole into a recording before the PDF
// is written, so a report that stops half-way (an amount that cannot be
// spelled, a form that cannot be loaded) leaves no file behind.
#include "cli/PrintCommand.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>

#include "cli/JsonWriter.h"
#include "cli/OpenedProject.h"
#include "reports/CoverReport.h"
#include "reports/PageRecorder.h"
#include "reports/ReportFrame.h"
#include "reports/render/PdfRendering.h"
#include "xbase/Cp949.h"

namespace tavrel::cli {

namespace {

// Parses the print command line, opens the project, lays the cover report out into a PageRecorder
// using text measured by the PDF renderer, and only then writes the PDF and prints a JSON summary
// on `out`. PrintOptions carries the parsed arguments from ReadOptions to CoverEntriesOf and
// LayOut. In LayOut the bid total, the form choice, the item table check and the entry check all
// come before frame.Run, and any failure returns before Write is reached. A malformed command line
// exits with 2, a later failure with 1, and a written PDF with 0.
struct PrintOptions {
  std::string project;
  std::string report;
  std::string pdf;
  std::string form;
  // The defaults 1 and 9999 span the whole range ReadPages accepts, so without --pages every page
  // is recorded.
  int first_page = 1;
  int last_page = 9999;
  std::map<std::string, std::string> entries;  // "--title" → UTF-8 text
};

// The 2 returned here is the exit code for a bad command line, kept apart from the 1 used once
// parsing has succeeded.
int Usage(std::FILE* err, const std::string& why) {
  if (!why.empty()) std::fprintf(err, "tavrel-cli: print: %s\n", why.c_str());
  std::fprintf(err,
               "usage: tavrel-cli print PROJECT cover --pdf OUT.pdf [--form N] [--pages A-B]\n"
               "         [--title T] [--mngno T] [--name T] [--sum T] [--company T] [--owner T]\n");
  return 2;
}

// "A-B" with 1 <= A <= B <= 9999.
bool ReadPages(const std::string& text, PrintOptions& options) {
  size_t dash = text.find('-');
  if (dash == std::string::npos) return false;
  char* end = nullptr;
  long first = std::strtol(text.c_str(), &end, 10);
  // The first number must end exactly at the first dash, so "3x-5" fails because strtol stops at
  // 'x'.
  if (end != text.c_str() + dash) return false;
  long last = std::strtol(text.c_str() + dash + 1, &end, 10);
  // The size test rejects "3-": strtol reads nothing after the dash and leaves `end` on the
  // terminator, which the '\0' test alone would accept.
  if (*end != '\0' || dash + 1 == text.size()) return false;
  // For example, "2-7" stores 2 and 7, while "5-3" (first > last) and "0-4" (first < 1) fail.
  // After this check both values fit in an int.
  if (first < 1 || last > 9999 || first > last) return false;
  options.first_page = static_cast<int>(first);
  options.last_page = static_cast<int>(last);
  return true;
}

// Returns the reason Usage should print, or nullopt when the options are complete. Every argument
// that starts with "--" takes the next argument as its value, even if that value also starts with
// "--". A repeated option keeps its last value.
std::optional<std::string> ReadOptions(const std::vector<std::string>& args, PrintOptions& options) {
  static const char* const kEntries[] = {"--title", "--mngno", "--name", "--sum", "--company", "--owner"};
  std::vector<std::string> positional;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg.rfind("--", 0) != 0) {
      positional.push_back(arg);
      continue;
    }
    if (i + 1 >= args.size()) return arg + " needs a value";
    const std::string& value = args[++i];
    if (arg == "--pdf") {
      options.pdf = value;
    } else if (arg == "--form") {
      options.form = value;
    } else if (arg == "--pages") {
      if (!ReadPages(value, options)) return "--pages wants A-B with 1 <= A <= B <= 9999";
    } else if (std::find(std::begin(kEntries), std::end(kEntries), arg) != std::end(kEntries)) {
      options.entries[arg] = value;
    } else {
      return "unknown option " + arg;
    }
  }
  // Exactly two positional arguments are accepted, and the only report is "cover".
  if (positional.size() != 2) return "PROJECT and REPORT are wanted";
  options.project = positional[0];
  options.report = positional[1];
  if (options.report != "cover") return "no report '" + options.report + "' (reports: cover)";
  if (options.pdf.empty()) return "--pdf OUT.pdf is wanted";
  // The path is made absolute before the project is opened, so the "pdf" value in the JSON summary
  // is a full path.
  options.pdf = std::filesystem::absolute(options.pdf).string();
  return std::nullopt;
}

reports::CoverEntries CoverEntriesOf(const PrintOptions& options) {
  // An entry given on the command line is converted from UTF-8 to code page 949. An absent one
  // takes the fallback: the default title, or empty text for the other entries.
  auto entry = [&](const char* name, std::string fallback) {
    auto found = options.entries.find(name);
    return found == options.entries.end() ? fallback : Utf8ToCp949(found->second);
  };
  reports::CoverEntries entries;
  entries.title = entry("--title", reports::DefaultCoverTitle());
  entries.mng_no = entry("--mngno", "");
  entries.gongsa_name = entry("--name", "");
  entries.sum = entry("--sum", "");
  entries.company = entry("--company", "");
  entries.owner = entry("--owner", "");
  return entries;
}

// Lays the report out into `pages`; false when it did not print (said).
bool LayOut(data::DataModuleTav10& module, const PrintOptions& options, reports::PageRecorder& pages,
            reports::TextMeasure& measure, std::FILE* err) {
  reports::CoverReport cover;
  cover.entries = CoverEntriesOf(options);
  // The bid total is taken before the frame opens, and its message is converted from code page 949
  // for `err`.
  Status total = cover.TakeBidTotal(module);
  if (!total.ok()) {
    std::fprintf(err, "tavrel-cli: print: the bid total cannot be read: %s\n", Cp949ToUtf8(total.message()).c_str());
    return false;
  }
  reports::ReportFrame frame(module, cover);
  frame.remember_forms = false;
  if (!frame.Open("ETRGA")) return false;
  // A form is selected only when --form was given; otherwise the loader keeps the form it chose
  // itself.
  if (!options.form.empty() && !frame.loader().SelectForm(options.form)) {
    std::fprintf(err, "tavrel-cli: print: the cover has no form %s\n", options.form.c_str());
    return false;
  }
  if (!frame.CheckItemTable()) return false;
  Status entries = cover.CheckEntries();
  if (!entries.ok()) {
    // Entry problems are shown as a warning through the module's interaction, not written to
    // `err`.
    module.interaction().ShowMessage(entries.message(), data::Cp949Text("확인"), data::Icon::kWarning);
    return false;
  }
  // The range is applied inside the frame, so pages outside it are never recorded. That is why the
  // caller checks for an empty recording.
  frame.first_page = options.first_page;
  frame.last_page = options.last_page;
  return frame.Run(pages, measure);
}

}  // namespace

int RunPrintCommand(const std::vector<std::string>& args, CliInteraction& interaction, std::FILE* out,
                    std::FILE* err) {
  PrintOptions options;
  if (std::optional<std::string> why = ReadOptions(args, options)) return Usage(err, *why);
  auto program_dir = ProgramDirectory(err);
  if (!program_dir.ok()) return 1;
  // From here on, every return goes through OpenedProject's destructor, which closes the project.
  OpenedProject project(*program_dir, interaction);
  if (!project.Open(options.project, err)) return 1;

  // Texts are measured with the fonts the PDF draws them in.
  reports::render::PdfRendering rendering;
  reports::PageRecorder pages;
  if (!LayOut(project.module(), options, pages, rendering.measure(), err)) return 1;
  // A range past the report's end, such as --pages 50-60 on a three-page cover, records no page.
  // This counts as a failure and no PDF is written.
  if (pages.pages().empty()) {
    std::fprintf(err, "tavrel-cli: print: no page lies within %d-%d\n", options.first_page, options.last_page);
    return 1;
  }
  // Write runs only after the layout finished whole, so a layout failure above leaves no PDF file.
  Status written = rendering.Write(pages, options.pdf);
  if (!written.ok()) {
    std::fprintf(err, "tavrel-cli: print: %s\n", written.message().c_str());
    return 1;
  }
  JsonWriter json;
  json.BeginObject();
  json.Key("report");
  json.String(options.report);
  json.Key("pdf");
  json.String(options.pdf);
  json.Key("pages");
  // The count is of recorded pages, so it covers only the requested range.
  json.Integer(static_cast<long long>(pages.pages().size()));
  json.EndObject();
  std::fprintf(out, "%s\n", json.text().c_str());
  return 0;
}

}  // namespace tavrel::cli
