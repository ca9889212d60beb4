/*
 * Turns a failed system call's error code into one of the program's numbered errors, and a number
 * into the message text shown for it.
 */
#include "core/errors.h"

#include <cerrno>

namespace kav {

int ErrorNumber(ErrorCode code) { return static_cast<int>(code); }

// The views point at string literals, so they stay valid for the whole run.
std::string_view ErrorDescription(ErrorCode code) {
  switch (code) {
    case ErrorCode::InvalidProcedureCall: return "Invalid procedure call or argument";
    case ErrorCode::Overflow: return "Overflow";
    case ErrorCode::OutOfMemory: return "Out of memory";
    case ErrorCode::SubscriptOutOfRange: return "Subscript out of range";
    case ErrorCode::DivisionByZero: return "Division by zero";
    case ErrorCode::TypeMismatch: return "Type mismatch";
    case ErrorCode::BadFileNameOrNumber: return "Bad file name or number";
    case ErrorCode::FileNotFound: return "File not found";
    case ErrorCode::InputPastEndOfFile: return "Input past end of file";
    case ErrorCode::PermissionDenied: return "Permission denied";
    case ErrorCode::PathFileAccessError: return "Path/File access error";
    case ErrorCode::PathNotFound: return "Path not found";
  }
  // Reached only by a value cast from a number outside the enum.
  return "Application-defined or object-defined error";
}

// Comparing with std::errc matches by meaning, so each platform's own codes fit. Call it only
// after a failure: a code holding no error falls through to 75.
ErrorCode ErrorFromSystem(std::error_code ec) {
  // A missing file gives 76 too, never 53.
  if (ec == std::errc::no_such_file_or_directory) return ErrorCode::PathNotFound;
  if (ec == std::errc::permission_denied || ec == std::errc::operation_not_permitted ||
      ec == std::errc::read_only_file_system)
    return ErrorCode::PermissionDenied;
  if (ec == std::errc::not_enough_memory || ec == std::errc::file_too_large) return ErrorCode::OutOfMemory;
  return ErrorCode::PathFileAccessError;
}

std::string ErrorMessage(std::string_view routine, ErrorCode code, bool blankAfterColon) {
  std::string text(routine);
  text += ": Error ";
  text += std::to_string(ErrorNumber(code));
  // The flag affects only this second colon: "Error 6:Overflow" or "Error 6: Overflow".
  text += blankAfterColon ? ": " : ":";
  text += ErrorDescription(code);
  return text;
}

}  // namespace kav
