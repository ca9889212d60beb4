// The program's own error numbers and descriptions. Every "Routine: Error N:description"
// message is built from this one table, so the same fault always reads the same way.
#pragma once

#include <string>
#include <string_view>
#include <system_error>

namespace kav {

enum class ErrorCode : int {
  InvalidProcedureCall = 5,
  Overflow = 6,
  OutOfMemory = 7,
  SubscriptOutOfRange = 9,
  DivisionByZero = 11,
  TypeMismatch = 13,
  BadFileNameOrNumber = 52,
  FileNotFound = 53,
  InputPastEndOfFile = 62,
  PermissionDenied = 70,
  PathFileAccessError = 75,
  PathNotFound = 76,
};

int ErrorNumber(ErrorCode code);
std::string_view ErrorDescription(ErrorCode code);

// The error that an operating-system failure reads as (missing file, no rights, ...).
ErrorCode ErrorFromSystem(std::error_code ec);

// routine + ": Error " + number + ":" + description, with a blank after the colon when asked:
// ErrorMessage("DetectC3", ErrorCode::PathNotFound, true) == "DetectC3: Error 76: Path not found".
std::string ErrorMessage(std::string_view routine, ErrorCode code, bool blankAfterColon);

}  // namespace kav
