/*
 * Drives the record reader and writer from both ends: byte strings are read field by field and
 * compared with the expected outcomes, and the writer's bytes are compared exactly and then handed
 * to a reader. ReadByPlan turns each outcome into a short text through S, N and E, so one vector
 * can hold values and a closing error together. A reader consumes its text in order and remembers
 * a failure, so the order of the calls inside a test is part of what is checked.
 */
#include "core/record_file.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/temp_dir.h"

namespace kav {
namespace {

// What a read gives, as a short text: "T:" and the text, "N:" and the number, or "E:" and the
// number of the error the read failed with.
using Field = std::string;
Field S(const std::string& text) { return "T:" + text; }
// std::to_string writes six decimals, so -4.5 becomes "N:-4.500000". Expected values take the same
// path, and numbers that differ only beyond the sixth decimal would compare equal.
Field N(double value) { return "N:" + std::to_string(value); }
Field E(ErrorCode code) { return "E:" + std::to_string(ErrorNumber(code)); }

// Reads fields by a plan ('T' text, 'N' number) and records each outcome; stops at the first
// failure.
std::vector<Field> ReadByPlan(const std::string& text, const std::string& plan) {
  // One reader serves the whole plan, so each field starts where the one before it ended.
  RecordReader reader(text);
  std::vector<Field> out;
  for (char kind : plan) {
    if (kind == 'T') {
      std::string field;
      if (!reader.ReadTextField(field)) {
        out.push_back(E(reader.Error()));
        // The error stays the last entry. For plan "TN" on a record holding only "name", the
        // result is the text and then the error, which also proves that the first field was read.
        break;
      }
      out.push_back(S(field));
    } else {
      double value = 0;
      if (!reader.ReadNumberField(value)) {
        out.push_back(E(reader.Error()));
        break;
      }
      out.push_back(N(value));
    }
  }
  return out;
}

struct ReadCase {
  const char* name;
  std::string text;
  // One letter per field; a letter other than 'T' is read as a number.
  std::string plan;
  std::vector<Field> expected;
};

TEST(RecordReaderTest, ReadsFieldsAsTheFileFormatDefines) {
  // In the byte-order mark case the backslash of \" ends the escape \xBF; a hex digit there would
  // be drawn into it. The 400 nines are well formed but exceed the largest double, about 1.8e308,
  // hence Overflow and not TypeMismatch.
  const ReadCase cases[] = {
      {"quoted text keeps its comma", "\"a, b\",12\r\n", "TN", {S("a, b"), N(12.0)}},
      {"blanks before fields are skipped", "  \"x\" ,  -3\r\n", "TN", {S("x"), N(-3.0)}},
      {"unquoted text runs to the comma", "abc def ,4\r\n", "TN", {S("abc def"), N(4.0)}},
      {"line end separates fields", "\"a\"\r\n\"b\"\r\n", "TT", {S("a"), S("b")}},
      {"lone LF and CR end lines too", "1\n2\r3", "NNN", {N(1.0), N(2.0), N(3.0)}},
      {"last record without line end", "\"p\",7", "TN", {S("p"), N(7.0)}},
      {"text after the closing quote is dropped", "\"ab\"cd,5\r\n", "TN", {S("ab"), N(5.0)}},
      {"empty quoted text", "\"\",\"\"\r\n", "TT", {S(""), S("")}},
      {"empty unquoted field", ",\"z\"", "TT", {S(""), S("z")}},
      {"line end kept inside quotes", "\"two\r\nlines\",1", "TN", {S("two\r\nlines"), N(1.0)}},
      {"a quoted number is a number", "\"12\",\"-4.5\"", "NN", {N(12.0), N(-4.5)}},
      {"sign and fraction forms", "+7,-0.25,.5,3.", "NNNN", {N(7.0), N(-0.25), N(0.5), N(3.0)}},
      {"byte-order mark skipped", "\xEF\xBB\xBF\"n\",1", "TN", {S("n"), N(1.0)}},
      {"record cut short", "\"name\"\r\n", "TN", {S("name"), E(ErrorCode::InputPastEndOfFile)}},
      {"cut short before any field", "", "T", {E(ErrorCode::InputPastEndOfFile)}},
      {"quote never closed", "\"open,1\r\n", "T", {E(ErrorCode::InputPastEndOfFile)}},
      {"letters after digits", "12a", "N", {E(ErrorCode::TypeMismatch)}},
      {"empty number field", ",1", "N", {E(ErrorCode::TypeMismatch)}},
      {"exponent is not a number here", "1e5", "N", {E(ErrorCode::TypeMismatch)}},
      {"two signs", "--1", "N", {E(ErrorCode::TypeMismatch)}},
      {"a lone point", ".", "N", {E(ErrorCode::TypeMismatch)}},
      {"blank inside a number", "1 2", "N", {E(ErrorCode::TypeMismatch)}},
      {"quoted words are no number", "\"b\",2", "N", {E(ErrorCode::TypeMismatch)}},
      {"a number beyond doubles", std::string(400, '9'), "N", {E(ErrorCode::Overflow)}},
  };
  for (const ReadCase& c : cases) {
    EXPECT_EQ(ReadByPlan(c.text, c.plan), c.expected) << c.name;
  }
}

TEST(RecordReaderTest, WholeNumbersRoundHalvesToEvenAndMustFit) {
  // Ties go to the even neighbour: 2.5 gives 2, 3.5 gives 4, -2.5 gives -2. 2147483647 is the
  // largest int32_t and still fits; 3000000000 does not.
  RecordReader reader("2.5,3.5,-2.5,2147483647,3000000000\r\n");
  int32_t value = 0;
  const int32_t expected[] = {2, 4, -2, 2147483647};
  for (int32_t e : expected) {
    ASSERT_TRUE(reader.ReadInt32Field(value));
    EXPECT_EQ(value, e);
  }
  // value still holds 2147483647 from the last pass of the loop, which the check of the untouched
  // output relies on.
  EXPECT_FALSE(reader.ReadInt32Field(value));
  EXPECT_EQ(reader.Error(), ErrorCode::Overflow);
  EXPECT_EQ(value, 2147483647) << "a failed read leaves the output alone";
}

TEST(RecordReaderTest, AFailedReadKeepsFailingWithItsFirstError) {
  // "y" would be a good text field, so the second read can fail only because the first failure is
  // remembered.
  RecordReader reader("x,\"y\"\r\n");
  double number = 0;
  std::string text;
  EXPECT_FALSE(reader.ReadNumberField(number));
  EXPECT_FALSE(reader.ReadTextField(text));
  EXPECT_TRUE(reader.Failed());
  EXPECT_EQ(reader.Error(), ErrorCode::TypeMismatch);
  EXPECT_EQ(text, "");
}

TEST(RecordReaderTest, AtEndSkipsBlankLinesAndTrailingBlanks) {
  RecordReader reader("\r\n  \"a\",1\r\n\r\n \t\r\n");
  // The text starts with a blank line, and the record must still be found. Asking must not use up
  // a field either: the read that follows still gets "a".
  ASSERT_FALSE(reader.AtEnd());
  std::string text;
  double number = 0;
  ASSERT_TRUE(reader.ReadTextField(text));
  ASSERT_TRUE(reader.ReadNumberField(number));
  EXPECT_EQ(text, "a");
  EXPECT_TRUE(reader.AtEnd());
  EXPECT_TRUE(RecordReader("").AtEnd());
}

TEST(RecordReaderTest, OpenReadsAWholeFileOrTellsWhyNot) {
  kavtest::TempDir dir;
  // Starts with a code that neither failing open below should give, so the later checks show that
  // Open set it.
  ErrorCode error = ErrorCode::Overflow;

  auto file = dir.WriteFile("f.txt", "\"a\",1\r\n");
  std::optional<RecordReader> reader = RecordReader::Open(file, error);
  ASSERT_TRUE(reader.has_value());
  std::string text;
  EXPECT_TRUE(reader->ReadTextField(text));
  EXPECT_EQ(text, "a");

  EXPECT_FALSE(RecordReader::Open(dir.path() / "missing.txt", error).has_value());
  EXPECT_EQ(error, ErrorCode::FileNotFound);
  EXPECT_EQ(ErrorMessage("LoadX", error, false), "LoadX: Error 53:File not found");

  // Something does exist at this path, so the expected error differs from that of a missing file.
  dir.MakeDir("folder.txt");
  EXPECT_FALSE(RecordReader::Open(dir.path() / "folder.txt", error).has_value());
  EXPECT_EQ(error, ErrorCode::PathFileAccessError);
}

TEST(RecordWriterTest, WritesQuotedTextsPlainNumbersAndCrLf) {
  RecordWriter writer;
  writer.Text("a, b");
  writer.Number(-3);
  writer.Number(0);
  writer.EndRecord();
  // An empty text still writes its two quotes. Without them the record would be a blank line,
  // which AtEnd skips, and the field would be lost.
  writer.Text("");
  writer.EndRecord();
  EXPECT_EQ(writer.Bytes(), "\"a, b\",-3,0\r\n\"\"\r\n");
}

TEST(RecordWriterTest, ADoubleQuoteInATextBecomesAnApostropheSoTheFileReadsBack) {
  RecordWriter writer;
  // Written unchanged, the quote before hi would close the field: the reader would return "say ",
  // drop the rest up to the comma, and then find words where the number should be.
  writer.Text("say \"hi\", then go");
  writer.Number(5);
  writer.EndRecord();
  EXPECT_EQ(writer.Bytes(), "\"say 'hi', then go\",5\r\n");

  RecordReader reader(writer.Bytes());
  std::string text;
  int32_t number = 0;
  ASSERT_TRUE(reader.ReadTextField(text));
  ASSERT_TRUE(reader.ReadInt32Field(number));
  EXPECT_EQ(text, "say 'hi', then go");
  EXPECT_EQ(number, 5);
  EXPECT_TRUE(reader.AtEnd());
}

TEST(RecordWriterTest, TextsWithCommasAndBlanksReadBackUnchanged) {
  const std::vector<std::string> texts = {" lead", "trail ", "a,b,,c", "  ", "", "tab\there", "[A] x"};
  RecordWriter writer;
  // All texts go into one record, so one that split at its own comma or lost its blanks would show
  // up here or shift the texts after it.
  for (const std::string& t : texts) writer.Text(t);
  writer.EndRecord();
  RecordReader reader(writer.Bytes());
  for (const std::string& t : texts) {
    std::string read;
    ASSERT_TRUE(reader.ReadTextField(read));
    EXPECT_EQ(read, t);
  }
  EXPECT_TRUE(reader.AtEnd());
}

}  // namespace
}  // namespace kav
