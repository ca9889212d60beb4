/*
 * Checks how a genome is parsed from bytes in memory and read from disk. The layout is "dna3",
 * then genes made of a 4-byte "gene" marker, 8 header bytes and a payload whose size follows from
 * type and subtype, then "gend". A builder writes the input and the tests compare the parsed genes
 * with it. A gene stores its offset, not its payload, so payloads are fetched through the genome
 * that owns the bytes. A read gives either a genome or an error line, so the genome is tested
 * before it is used.
 */
#include "datafiles/genome_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/genome_builder.h"
#include "support/temp_dir.h"

namespace kav {
namespace {

using kavtest::GeneOptions;
using kavtest::GenomeBuilder;

// What a test looks at of a gene: its kind, stage, flags, variant and payload.
struct Seen {
  int type, subtype, stage, flags, variant;
  std::string payload;
  bool complete;
  // Lets whole gene lists be compared at once. A member added to the struct joins the comparison
  // without further code, so the expected values must then give it too.
  bool operator==(const Seen&) const = default;
};

std::vector<Seen> GenesOf(const std::string& bytes) {
  const GenomeReadResult read = GenomeFromBytes(bytes);
  // An ASSERT macro returns void and cannot be used in a function with a result. The failure is
  // recorded here, and the check below returns an empty list before the missing genome is
  // dereferenced.
  EXPECT_TRUE(read.genome.has_value()) << read.error;
  std::vector<Seen> seen;
  if (!read.genome) return seen;
  for (const Gene& gene : read.genome->Genes) {
    // The payload is copied into its own string because the genome belongs to the local read
    // result, which is gone once the list is returned.
    seen.push_back({gene.Type, gene.Subtype, gene.SwitchOnStage, gene.Flags, gene.Variant,
                    std::string(read.genome->Payload(gene)), gene.Complete});
  }
  return seen;
}

// Takes numbers because a zero in a plain string literal would end the text early: {0, 200} must
// give two bytes, not none.
std::string Bytes(std::initializer_list<int> values) {
  std::string bytes;
  for (int value : values) bytes += static_cast<char>(value);
  return bytes;
}

TEST(GenomeFileTest, GenesComeInFileOrderWithTheirHeadersAndPayloads) {
  const std::string bytes = GenomeBuilder()
                                .Genus(2)
                                .Appearance(1, 3, 2, {.stage = 0, .flags = kGeneFemaleOnly})
                                .Pigment(0, 200, {.stage = 4, .flags = kGeneDormant, .variant = 3})
                                .Bleed(64, 191, {.stage = 6})
                                .Gene(1, 3, std::string(256, '\x05'))
                                .End()
                                .Bytes();
  const GenomeReadResult read = GenomeFromBytes(bytes);
  ASSERT_TRUE(read.genome) << read.error;
  const Genome& genome = *read.genome;
  const std::vector<Gene>& genes = genome.Genes;
  // Stops the test here if the count is wrong, since the lines below index up to genes[4].
  ASSERT_EQ(genes.size(), 5u);
  EXPECT_EQ(genes[0].Offset, 4u);
  EXPECT_EQ(genome.Payload(genes[0]).size(), 65u);
  EXPECT_EQ(genome.Payload(genes[0])[0], 2);
  EXPECT_EQ(genome.Payload(genes[0]).substr(1, 6), "Mother");
  // The test sets no id, generation or mutability, so 7, 1 and 128 are the values the builder
  // writes by default. Changing those defaults breaks these three checks.
  EXPECT_EQ(genes[0].Id, 7);
  EXPECT_EQ(genes[0].Generation, 1);
  EXPECT_EQ(genes[0].Mutability, 128);
  // The second gene's marker follows the 4 bytes of "dna3" and the genus gene's 12-byte header and
  // 65-byte payload: offset 81.
  EXPECT_EQ(genes[1].Offset, 4u + 12 + 65);
  // The outer parentheses are needed: braces do not shield commas from the preprocessor, which
  // would split the value into several macro arguments.
  EXPECT_EQ((Seen{genes[1].Type, genes[1].Subtype, genes[1].SwitchOnStage, genes[1].Flags, genes[1].Variant,
                  std::string(genome.Payload(genes[1])), genes[1].Complete}),
            (Seen{2, 2, 0, kGeneFemaleOnly, 0, Bytes({1, 3, 2}), true}));
  EXPECT_EQ((Seen{genes[2].Type, genes[2].Subtype, genes[2].SwitchOnStage, genes[2].Flags, genes[2].Variant,
                  std::string(genome.Payload(genes[2])), genes[2].Complete}),
            (Seen{2, 6, 4, kGeneDormant, 3, Bytes({0, 200}), true}));
  EXPECT_EQ(genome.Payload(genes[3]), Bytes({64, 191}));
  EXPECT_EQ(genome.Payload(genes[4]).size(), 256u) << "the half-lives gene is read whole";
}

// The game's reading: markers found by scanning, header values wrapped, stray bytes passed over.
TEST(GenomeFileTest, ReadsWhatTheGameReads) {
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<Seen> genes;
  };
  const std::string pigment = Bytes({0, 200});
  const Seen red{2, 6, 0, 0, 0, pigment, true};
  // Scanning goes on right after a gene's header, not after its payload, so a marker inside a
  // payload counts. In the spelled-marker case the 17-byte payload holds a complete 12-byte header
  // and the bytes 1, 99, which gives two overlapping genes. "ge" followed by "nd" likewise forms
  // the end marker, so the pigment gene behind it is not listed, yet the gene before it keeps its
  // two bytes. Wrapping is by remainder: type 6 % 4 = 2, subtype 11 % 9 = 2, variant 26 % 9 = 8. A
  // cut payload is kept and marked incomplete, while a cut header yields no gene.
  const std::vector<Case> cases = {
      {"no end marker: the genome ends with the file", GenomeBuilder().Pigment(0, 200).Bytes(), {red}},
      {"bytes after the end marker are ignored",
       GenomeBuilder().Pigment(0, 200).End().Pigment(1, 10).Bytes(), {red}},
      {"stray bytes between genes are skipped",
       GenomeBuilder().Raw("xyzgen").Pigment(0, 200).Raw("\x01\x02genz").Pigment(0, 200).End().Bytes(), {red, red}},
      {"a kind of no known size is listed and passed over",
       GenomeBuilder().Gene(0, 9, "whatever").Pigment(0, 200).End().Bytes(),
       {{0, 9, 0, 0, 0, "", false}, red}},
      {"type and a creature gene's subtype wrap: 6/11 is an appearance gene",
       GenomeBuilder().Gene(6, 11, Bytes({0, 1, 2})).End().Bytes(), {{2, 2, 0, 0, 0, Bytes({0, 1, 2}), true}}},
      {"the variant byte wraps to 0..8; stage and flags stand",
       GenomeBuilder().Pigment(0, 200, {.stage = 200, .flags = 255, .variant = 26}).End().Bytes(),
       {{2, 6, 200, 255, 8, pigment, true}}},
      {"a payload that spells a marker starts a gene there",
       GenomeBuilder().Gene(2, 3, "gene" + Bytes({2, 6, 0, 0, 0, 0, 0, 0, 1, 99}) + "xxx").End().Bytes(),
       {{2, 3, 0, 0, 0, "gene" + Bytes({2, 6, 0, 0, 0, 0, 0, 0, 1, 99}) + "xxx", true},
        {2, 6, 0, 0, 0, Bytes({1, 99}), true}}},
      {"the end marker inside a payload ends the genome after that gene",
       GenomeBuilder().Pigment(0, 200).Gene(2, 6, "ge").Raw("nd").Pigment(1, 5).Bytes(),
       {red, {2, 6, 0, 0, 0, "ge", true}}},
      {"a payload cut short by the end of the file", GenomeBuilder().Gene(2, 6, "\x01").Bytes(),
       {{2, 6, 0, 0, 0, "\x01", false}}},
      {"a header cut short ends the genome", GenomeBuilder().Pigment(0, 200).Raw("gene\x02\x06\x00").Bytes(), {red}},
      {"no genes at all", "dna3", {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GenesOf(c.bytes), c.genes) << c.name;
  }
}

// A genome as large as the program reads, whose every gene's payload overlaps the genes after it:
// the genome keeps the file's bytes once and each gene in 16 bytes, where a copy of each gene's
// payload made it hold 15 times the file.
TEST(GenomeFileTest, AGenomeHoldsItsBytesOnceAndNoCopyOfAPayload) {
  const std::string bytes = kavtest::LargestOverlappingGenome().Bytes();
  ASSERT_LE(bytes.size(), kGenomeFileMaxBytes);
  const GenomeReadResult read = GenomeFromBytes(bytes);
  ASSERT_TRUE(read.genome) << read.error;
  const Genome& genome = *read.genome;
  // The 8 bytes taken off are "dna3" and "gend". What remains is bare 12-byte headers, so the
  // payload of each gene is made of the headers that follow it.
  ASSERT_EQ(genome.Genes.size(), (bytes.size() - 8) / 12);
  EXPECT_LE(sizeof(Gene), 16u);
  EXPECT_LE(genome.BytesHeld(), bytes.size() + genome.Genes.size() * 16 + 4096);
  // One copy of the file plus 16 bytes for every 12-byte gene comes to about 2.33 times the file,
  // just under the 2.5 allowed. A larger gene record or a second copy of the bytes would go over.
  EXPECT_LT(genome.BytesHeld(), bytes.size() * 5 / 2);
  // Every gene is where its marker is, and its payload is the bytes after its header.
  for (size_t i = 0; i < genome.Genes.size(); i += 997) {
    const Gene& gene = genome.Genes[i];
    ASSERT_EQ(gene.Offset, 4 + 12 * i);
    // A kind without a known size gives no value, so this is checked before it is dereferenced.
    // Near the end of the file substr shortens the expected bytes just as the payload is
    // shortened.
    const std::optional<size_t> size = GenePayloadSize(gene.Type, gene.Subtype);
    ASSERT_TRUE(size) << i;
    EXPECT_EQ(genome.Payload(gene), std::string_view(bytes).substr(gene.Offset + 12, *size)) << i;
  }
  // The last genes run into the end of the file: their payloads are cut short.
  const Gene& last = genome.Genes.back();
  // The last header ends 4 bytes before the end of the file, so the payload is just "gend".
  EXPECT_EQ(genome.Payload(last), std::string_view(bytes).substr(last.Offset + 12)) << "the end marker and no more";
  EXPECT_FALSE(last.Complete);
}

TEST(GenomeFileTest, CodonsWrapIntoTheirRanges) {
  EXPECT_EQ(WrapCodon(6, 0, 5), 0) << "region 6 is region 0";
  EXPECT_EQ(WrapCodon(26, 0, 25), 0) << "variant 26 is variant 0";
  EXPECT_EQ(WrapCodon(3, 0, 2), 0) << "pigment channel 3 is red";
  EXPECT_EQ(WrapCodon(255, 0, 4), 0);
  EXPECT_EQ(WrapCodon(4, 0, 4), 4) << "genus 4 is kept";
  // The remainder is taken of the value itself and the lower bound added afterwards: 9 % 5 + 3 =
  // 7, where subtracting the bound first would give 4. A value already in range is left alone, as
  // the next line shows: 5 stays 5 and does not become 5 % 5 + 3 = 3.
  EXPECT_EQ(WrapCodon(9, 3, 7), 9 % 5 + 3);
  EXPECT_EQ(WrapCodon(5, 3, 7), 5);
}

TEST(GenomeFileTest, AFileThatIsNoGenomeIsRefusedWithOneLine) {
  kavtest::TempDir dir;
  struct Case {
    const char* name;
    std::filesystem::path file;
    std::string message;
  };
  // Starts with the right magic, so size is the one reason left to refuse it. The filler spells no
  // marker.
  std::string large = "dna3";
  large.resize(kGenomeFileMaxBytes + 1, 'x');
  const std::vector<Case> cases = {
      {"wrong magic", dir.WriteFile("old.gen", "dna2gene"), "Not a genome: the file does not start with \"dna3\""},
      {"a creature file", dir.WriteFile("norn.kavcreature", "{\"format\": 1}"),
       "Not a genome: the file does not start with \"dna3\""},
      {"empty", dir.WriteFile("empty.gen"), "Not a genome: the file is empty"},
      {"too large", dir.WriteFile("large.gen", large), "Not a genome: the file is larger than 4 MiB"},
      {"missing", dir.path() / "missing.gen", "Could not read missing.gen: "},
      {"a folder", dir.MakeDir("folder.gen"), "Could not read folder.gen: "},
  };
  for (const Case& c : cases) {
    const GenomeReadResult read = ReadGenomeFile(c.file);
    EXPECT_FALSE(read.genome.has_value()) << c.name;
    // Searching backwards from position 0 makes this a prefix test, so the reason that follows
    // "Could not read missing.gen: " may vary.
    EXPECT_EQ(read.error.rfind(c.message, 0), 0u) << c.name << ": " << read.error;
    EXPECT_EQ(read.error.find('\n'), std::string::npos) << c.name;
  }
  // Exactly the limit is still a genome.
  std::string limit = large.substr(0, kGenomeFileMaxBytes);
  // This genome has neither genes nor an end marker, and is accepted all the same.
  EXPECT_TRUE(ReadGenomeFile(dir.WriteFile("limit.gen", limit)).genome.has_value());
}

TEST(GenomeFileTest, TheFileNameIsFoundWithoutRegardToCase) {
  kavtest::TempDir dir;
  // Folder and file name both differ in case from the path read below, so each part of the path
  // has to be matched, not just the last.
  GenomeBuilder().Genus(1).End().Write(dir.path() / "Genetics" / "Norn.Bengal46.GEN");
  const GenomeReadResult read = ReadGenomeFile(dir.path() / "genetics" / "norn.bengal46.gen");
  ASSERT_TRUE(read.genome) << read.error;
  ASSERT_EQ(read.genome->Genes.size(), 1u);
  EXPECT_EQ(read.genome->Payload(read.genome->Genes[0])[0], 1);
}

}  // namespace
}  // namespace kav
