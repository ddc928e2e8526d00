// Tests of the project commands on the bundled sample project.
#include "cli/ProjectCommands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "cli/CapturedOutput.h"
#include "cli/ProgramDirectoryTest.h"
#include "cli/RecalcCommands.h"
#include "data/MasterTemplates.h"
#include "support/TempDir.h"

namespace tavrel::cli {
namespace {

namespace fs = std::filesystem;

using Output = CapturedOutput;

// Each test gets a program directory of its own, as tests run side by side.
using ProjectCommands = ProgramDirectoryTest;

// Runs one command with its output captured: each call builds a fresh CliInteraction that reports
// to the captured error stream, and returns the exit code with stdout and stderr as text.
Output RunCommand(const std::function<int(CliInteraction&, std::FILE*, std::FILE*)>& command) {
  return Capture([&](std::FILE* out, std::FILE* err) {
    CliInteraction interaction(err, std::nullopt);
    return command(interaction, out, err);
  });
}

// Info and dump on the sample archive, read-only; the last check makes sure that opening the
// project left nothing in the program directory's _USER folder.
TEST_F(ProjectCommands, DescribesAndDumpsTheSampleProject) {
  Output info = RunCommand([](CliInteraction& i, std::FILE* out, std::FILE* err) {
    return RunInfoCommand({TAVREL_SAMPLE_ARCHIVE}, i, out, err);
  });
  ASSERT_EQ(info.code, 0) << info.err;
  EXPECT_NE(info.out.find("\"code\":\"P2026-001\""), std::string::npos) << info.out;
  EXPECT_NE(info.out.find("\"name\":\"행복시 복합민원센터 신축공사\""), std::string::npos);
  EXPECT_NE(info.out.find("\"form\":\"archive\""), std::string::npos);
  EXPECT_NE(info.out.find("\"EMST10\":31"), std::string::npos);

  Output dump = RunCommand([](CliInteraction& i, std::FILE* out, std::FILE* err) {
    return RunDumpCommand({TAVREL_SAMPLE_ARCHIVE, "ekog10", "--order", "CODE"}, i, out, err);
  });
  ASSERT_EQ(dump.code, 0) << dump.err;
  // The dump writes one record per line, 18 for ekog10; rfind at position 0 returns 0 only when
  // the output begins with that text, so category 01 must come first in CODE order.
  EXPECT_EQ(std::count(dump.out.begin(), dump.out.end(), '\n'), 18);
  EXPECT_EQ(dump.out.rfind("{\"CODE\":\"01\",\"NAME\":\"건축공사\"", 0), 0u) << dump.out;
  EXPECT_TRUE(fs::is_empty(program_ / "_USER")) << "working files are gone";
}

TEST_F(ProjectCommands, DumpsTheCalculatedFieldsOnRequest) {
  // The inner lambda takes args by reference; args lives until RunCommand returns, and the command
  // runs inside that call.
  auto dump = [](std::vector<std::string> args) {
    return RunCommand([&](CliInteraction& i, std::FILE* out, std::FILE* err) {
      return RunDumpCommand(args, i, out, err);
    });
  };
  Output plain = dump({TAVREL_SAMPLE_ARCHIVE, "EMST10", "--order", "CODE"});
  ASSERT_EQ(plain.code, 0) << plain.err;
  EXPECT_EQ(plain.out.find("CSTAMT"), std::string::npos) << "calculated fields only with --calc";

  // 185 × 32500 and 185 × 12800; 212.5 × 485000 labour.
  Output items = dump({TAVREL_SAMPLE_ARCHIVE, "EMST10", "--calc", "--order", "CODE"});
  ASSERT_EQ(items.code, 0) << items.err;
  // --calc adds fields to each record but no records, so both dumps have the same number of lines.
  EXPECT_EQ(std::count(items.out.begin(), items.out.end(), '\n'),
            std::count(plain.out.begin(), plain.out.end(), '\n'));
  std::string first = items.out.substr(0, items.out.find('\n'));
  EXPECT_NE(first.find("\"QUAN\":\"185\""), std::string::npos) << first;
  // Worked: 185 × 32,500 = 6,012,500 material, 185 × 12,800 = 2,368,000 labour, SUMDAN 32,500 +
  // 12,800 = 45,300 and SUMAMT 6,012,500 + 2,368,000 = 8,380,500; the calculated fields follow
  // DEF_REMARK at the end of the record.
  EXPECT_NE(first.find("\"DEF_REMARK\":\"\",\"CSTAMT\":6012500,\"LABAMT\":2368000,\"EXPAMT\":0,"
                       "\"SUMDAN\":45300,\"SUMAMT\":8380500}"),
            std::string::npos)
      << first;
  // 212.5 × 485,000 = 103,062,500, the rebar labour of another item line.
  EXPECT_NE(items.out.find("\"LABAMT\":103062500"), std::string::npos);

  // 0.12 × 238000 in the project's rounding.
  Output lines = dump({TAVREL_SAMPLE_ARCHIVE, "ecod40", "--calc"});
  ASSERT_EQ(lines.code, 0) << lines.err;
  // Labour 0.12 × 238,000 = 28,560 with no expense, so the line total DEF_HABKUM equals the
  // labour.
  EXPECT_NE(lines.out.find("\"DEF_LABORKUM\":28560,\"DEF_EXPENKUM\":0,\"DEF_HABDAN\":238000,"
                           "\"DEF_HABKUM\":28560}"),
            std::string::npos)
      << lines.out;

  // An unknown option is a usage error: exit code 2, with the offending option named on stderr.
  Output unknown = dump({TAVREL_SAMPLE_ARCHIVE, "EMST10", "--calculated"});
  EXPECT_EQ(unknown.code, 2);
  EXPECT_NE(unknown.err.find("--calculated"), std::string::npos) << unknown.err;
}

TEST_F(ProjectCommands, ConvertsBetweenArchiveAndLegacyForms) {
  testing::TempDir scratch;
  fs::path dir = scratch.path();
  // The legacy target is a .DBF path in a directory that does not yet exist; the conversion writes
  // GDATA.ZIP beside it, which is checked below.
  std::string legacy = (dir / "legacy" / "GCOD11.DBF").string();
  std::string back = (dir / "back.Tav").string();
  Output to_legacy = RunCommand([&](CliInteraction& i, std::FILE* out, std::FILE* err) {
    return RunConvertCommand({TAVREL_SAMPLE_ARCHIVE, legacy}, i, out, err);
  });
  ASSERT_EQ(to_legacy.code, 0) << to_legacy.err;
  EXPECT_TRUE(fs::exists(dir / "legacy" / "GDATA.ZIP"));
  Output to_archive = RunCommand([&](CliInteraction& i, std::FILE* out, std::FILE* err) {
    return RunConvertCommand({legacy, back}, i, out, err);
  });
  ASSERT_EQ(to_archive.code, 0) << to_archive.err;
  auto info_of = [](const std::string& project) {
    return RunCommand([&](CliInteraction& i, std::FILE* out, std::FILE* err) {
      return RunInfoCommand({project}, i, out, err);
    });
  };
  Output original = info_of(TAVREL_SAMPLE_ARCHIVE);
  Output legacy_info = info_of(legacy);
  Output round_trip = info_of(back);
  ASSERT_EQ(legacy_info.code, 0) << legacy_info.err;
  EXPECT_NE(legacy_info.out.find("\"form\":\"legacy\""), std::string::npos);
  // The info JSON differs in "form" before the table list, so only the text from "tables" onward
  // is compared.
  auto tables = [](const std::string& json) { return json.substr(json.find("\"tables\"")); };
  EXPECT_EQ(tables(legacy_info.out), tables(original.out));
  // Going archive → legacy → archive must reproduce the original info output exactly, form
  // included.
  EXPECT_EQ(round_trip.out, original.out);
}

TEST_F(ProjectCommands, ConvertsToATextProjectAndBack) {
  testing::TempDir scratch;
  fs::path text_dir = scratch / "text";
  Output to_text = RunCommand([&](CliInteraction& i, std::FILE* out, std::FILE* err) {
    return RunConvertCommand({TAVREL_SAMPLE_ARCHIVE, text_dir.string()}, i, out, err);
  });
  ASSERT_EQ(to_text.code, 0) << to_text.err;
  // A conversion to a directory writes these five text files.
  for (const char* name : {"MAIN.TXT", "GONGJONG.TXT", "MAINPART.TXT", "UNIT.TXT", "UNITPART.TXT"}) {
    EXPECT_TRUE(fs::exists(text_dir / name)) << name;
  }
  Output exported = RunCommand([&](CliInteraction& i, std::FILE* out, std::FILE* err) {
    return RunExportTextCommand({TAVREL_SAMPLE_ARCHIVE, (scratch / "again").string()}, i, out, err);
  });
  ASSERT_EQ(exported.code, 0) << exported.err;
  auto bytes = [](const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  // export-text of the same archive must give MAINPART.TXT byte for byte as the text conversion
  // did.
  EXPECT_EQ(bytes(scratch / "again" / "MAINPART.TXT"), bytes(text_dir / "MAINPART.TXT"));

  fs::path back = scratch / "back.Tav";
  Output to_archive = RunCommand([&](CliInteraction& i, std::FILE* out, std::FILE* err) {
    return RunConvertCommand({(text_dir / "MAIN.TXT").string(), back.string()}, i, out, err);
  });
  ASSERT_EQ(to_archive.code, 0) << to_archive.err;
  auto recalc = [](const std::string& project) {
    return RunCommand([&](CliInteraction& i, std::FILE* out, std::FILE* err) {
      return RunRecalcCommand({project}, i, out, err);
    }).out;
  };
  auto items = [](const std::string& project) {
    return RunCommand([&](CliInteraction& i, std::FILE* out, std::FILE* err) {
      return RunDumpCommand({project, "EMST10", "--order", "CODE"}, i, out, err);
    }).out;
  };
  // Categories and item prices come back whole, so the amounts agree, but
  // for the one thing the text files do not carry: the division of the
  // agency's materials (0104), which counts into 01 after the round trip:
  // 43,479,805 + 322,817,500 material.
  std::string original = recalc(TAVREL_SAMPLE_ARCHIVE);
  std::string returned = recalc(back.string());
  // Drops the first output line, the 01 record, which differs after the round trip; every other
  // record must match.
  auto without_01 = [](const std::string& lines) { return lines.substr(lines.find('\n') + 1); };
  EXPECT_EQ(without_01(returned), without_01(original));
  // Worked: CST 43,479,805 + 322,817,500 = 366,297,305; HAB 366,297,305 + 357,088,250 + 15,211,680
  // = 738,597,235.
  EXPECT_EQ(returned.substr(0, returned.find('\n')),
            "{\"CODE\":\"01\",\"NAME\":\"건축공사\",\"SU\":1,\"CST\":366297305,\"LABOR\":357088250,"
            "\"EXPEN\":15211680,\"HAB\":738597235}");
  // 212.5 × 485,000 + 212.5 × 28,000 = 109,012,500, the rebar labour, still present after the text
  // round trip.
  EXPECT_NE(returned.find("109012500"), std::string::npos);
  auto lines = [](const std::string& text) { return std::count(text.begin(), text.end(), '\n'); };
  // Same item count before and after, so no item lines are lost through the text files.
  EXPECT_EQ(lines(items(back.string())), lines(items(TAVREL_SAMPLE_ARCHIVE)));
  EXPECT_TRUE(fs::is_empty(program_ / "_USER"));
}

// A missing file and a file that is not a project both fail with exit code 1; an unknown table
// name is a usage error, exit code 2.
TEST_F(ProjectCommands, ReportsWhatItCannotOpen) {
  Output missing = RunCommand([](CliInteraction& i, std::FILE* out, std::FILE* err) {
    return RunInfoCommand({"/nonexistent/none.Tav"}, i, out, err);
  });
  EXPECT_EQ(missing.code, 1);
  EXPECT_NE(missing.err.find("자료가 존재하지 않습니다."), std::string::npos) << missing.err;
  Output other = RunCommand([](CliInteraction& i, std::FILE* out, std::FILE* err) {
    return RunInfoCommand({"/tmp/readme.doc"}, i, out, err);
  });
  EXPECT_EQ(other.code, 1);
  Output table = RunCommand([](CliInteraction& i, std::FILE* out, std::FILE* err) {
    return RunDumpCommand({TAVREL_SAMPLE_ARCHIVE, "NOPE"}, i, out, err);
  });
  EXPECT_EQ(table.code, 2);
}

}  // namespace
}  // namespace tavrel::cli
