// The Windows package's README.txt (docs/README-windows.txt) lists each
// subcommand's usage line; every option that the program's own help gives
// must be on it, so that a new option cannot be left out of the zip.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "ShpconvFixture.h"

namespace tests {
namespace {

using ShpconvReadme = ShpconvTest;

// The options of one subcommand's --help: "-o,--output OUT ..." gives
// {"-o", "--output"}; --help itself left out.
std::vector<std::vector<std::string>> HelpOptions(const std::string& help) {
  std::vector<std::vector<std::string>> options;
  for (const std::string& line : Lines(help)) {
    if (line.rfind("  -", 0) != 0) continue;
    std::istringstream words(line);
    std::string names;
    words >> names;
    std::vector<std::string> forms;
    std::istringstream parts(names);
    for (std::string part; std::getline(parts, part, ',');) forms.push_back(part);
    if (forms.back() != "--help") options.push_back(forms);
  }
  return options;
}

// The README's usage line of `subcommand`: "  shpconv SUB ..." among the
// lines of the usage block, with the lines that carry it on (indented
// further, beginning with "[").
std::string UsageLine(const std::string& readme, const std::string& subcommand) {
  const std::vector<std::string> lines = Lines(readme);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    if (line.rfind("  shpconv " + subcommand + " ", 0) != 0 || line.find('[') == std::string::npos)
      continue;
    std::string usage = line;
    for (std::size_t next = i + 1; next < lines.size(); ++next) {
      const std::size_t start = lines[next].find_first_not_of(' ');
      if (start == std::string::npos || start <= 2 || lines[next][start] != '[') break;
      usage += " " + lines[next].substr(start);
    }
    return usage;
  }
  return "";
}

TEST_F(ShpconvReadme, UsageLinesOfThePackageNameEveryOptionOfTheHelp) {
  const std::string readme = ReadText(README_WINDOWS_PATH);
  for (const char* subcommand : {"info", "unpack", "pack", "convert"}) {
    const ProcessResult help = Shpconv({subcommand, "--help"});
    ASSERT_EQ(help.exitCode, 0) << subcommand;
    const std::vector<std::vector<std::string>> options = HelpOptions(help.out);
    ASSERT_FALSE(options.empty()) << subcommand << ": no options read from\n" << help.out;
    const std::string usage = UsageLine(readme, subcommand);
    ASSERT_NE(usage, "") << "README.txt has no usage line of " << subcommand;
    for (const std::vector<std::string>& forms : options) {
      bool named = false;
      for (const std::string& form : forms) {
        const std::size_t at = usage.find(form);
        // A whole word: "-f" is not the start of "--force".
        named = named || (at != std::string::npos && (at == 0 || usage[at - 1] != '-') &&
                          (at + form.size() == usage.size() || usage[at + form.size()] == ' ' ||
                           usage[at + form.size()] == ']'));
      }
      EXPECT_TRUE(named) << "README.txt's usage of " << subcommand << " leaves out " << forms.back()
                         << ":\n"
                         << usage;
    }
  }
}

}  // namespace
}  // namespace tests
