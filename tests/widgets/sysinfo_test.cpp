// The about box's system lines from given figures and captions.
#include "widgets/sysinfo.h"

#include <gtest/gtest.h>

namespace hv {
namespace {

// One set of facts is formatted twice, once with the default English captions and once with
// supplied ones, to show that every caption comes from the label set.
TEST(SystemFacts, LinesTakeTheirCaptions) {
  TSystemFacts facts;
  facts.osName = "Debian GNU/Linux 12 (bookworm)";
  facts.osVersion = "Linux 6.1.0";
  facts.processor = "Xeon";
  facts.architecture = "x86_64";
  facts.cores = 2;
  facts.totalMemoryMB = 4096;
  facts.availableMemoryMB = 1024;
  // Each disk is a mount point and its free megabytes, and each one gives its own line in the
  // given order.
  facts.disks = {{"/", 500}, {"/home", 7}};
  // Eight captions, in the order the lines use them: the operating system, version, processor and
  // two memory captions, the "free on" prefix, and the singular and plural words for cores.
  TSystemFactLabels german{"Betriebssystem:", "Version:", "Prozessor:", "Physischer Speicher:",
                           "Verfügbarer Speicher:", "Frei auf", "Kern", "Kerne"};
  // Without labels the English captions apply; with 2 cores the plural form is chosen.
  EXPECT_EQ(FormatSystemFacts(facts), (std::vector<std::string>{
                                          "Operating system: Debian GNU/Linux 12 (bookworm)",
                                          "Version: Linux 6.1.0",
                                          "Processor: Xeon (x86_64, 2 cores)",
                                          "Physical memory: 4096 MB",
                                          "Available memory: 1024 MB",
                                          "Free on /: 500 MB",
                                          "Free on /home: 7 MB",
                                      }));
  // The processor line takes the plural caption "Kerne" for 2 cores, and each disk line puts the
  // mount point after the caption prefix.
  EXPECT_EQ(FormatSystemFacts(facts, german), (std::vector<std::string>{
                                                  "Betriebssystem: Debian GNU/Linux 12 (bookworm)",
                                                  "Version: Linux 6.1.0",
                                                  "Prozessor: Xeon (x86_64, 2 Kerne)",
                                                  "Physischer Speicher: 4096 MB",
                                                  "Verfügbarer Speicher: 1024 MB",
                                                  "Frei auf /: 500 MB",
                                                  "Frei auf /home: 7 MB",
                                              }));
}

// What the system leaves unsaid is left out of the processor line.
TEST(SystemFacts, ProcessorLineWithWhatIsKnown) {
  // Each case leaves out a different part of the processor facts and shows the expected line.
  const struct {
    const char* name;
    const char* architecture;
    unsigned cores;
    const char* line;
  } cases[] = {
      {"Xeon", "x86_64", 1, "Processor: Xeon (x86_64, 1 core)"},
      {"", "arm64", 4, "Processor: arm64, 4 cores"},
      {"Xeon", "x86_64", 0, "Processor: Xeon (x86_64)"},
      {"Xeon", "", 0, "Processor: Xeon"},
      {"", "", 0, "Processor: "},
  };
  // Only the processor fields are set; the other facts keep their defaults.
  for (const auto& c : cases) {
    TSystemFacts facts;
    facts.processor = c.name;
    facts.architecture = c.architecture;
    facts.cores = c.cores;
    // Index 2 is the processor line, as the order in the first test shows. An empty name drops the
    // parentheses, zero cores drops the count, and 1 core takes the singular.
    EXPECT_EQ(FormatSystemFacts(facts)[2], c.line) << c.line;
  }
}

}  // namespace
}  // namespace hv
