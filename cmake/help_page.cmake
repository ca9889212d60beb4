# Writes the help page (Help › Kavelstrum help): the README's part for users and the documents of
# docs/ for users, as one HTML page that needs nothing else (pictures are put in the page itself).
#   cmake -DCMARK=cmark -DREADME=README.md "-DDOCS=a.md;b.md" -DVERSION=1.2.3 -DOUT=help.html -P help_page.cmake
# Each document's part for users ends before "## For developers"; paragraphs between the comments
# <!-- developers --> and <!-- /developers --> are left out too. The page is written whole or not at all.

cmake_policy(VERSION 3.25)

foreach(var CMARK README VERSION OUT)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "help_page.cmake needs -D${var}=")
  endif()
endforeach()

# Leaves out what a document says to developers: everything from "## For developers" on, and
# what stands between <!-- developers --> and <!-- /developers -->.
function(users_part name text_var)
  set(text "${${text_var}}")
  string(FIND "${text}" "\n## For developers" cut)
  if(cut GREATER -1)
    string(SUBSTRING "${text}" 0 ${cut} text)
  endif()
  while(TRUE)
    string(FIND "${text}" "<!-- developers -->" from)
    if(from EQUAL -1)
      break()
    endif()
    string(FIND "${text}" "<!-- /developers -->" to)
    if(to LESS from)
      message(FATAL_ERROR "${name}: <!-- developers --> without its <!-- /developers -->")
    endif()
    string(LENGTH "<!-- /developers -->" end_length)
    math(EXPR to "${to} + ${end_length}")
    string(SUBSTRING "${text}" 0 ${from} before)
    string(SUBSTRING "${text}" ${to} -1 after)
    set(text "${before}${after}")
  endwhile()
  set(${text_var} "${text}" PARENT_SCOPE)
endfunction()

file(READ "${README}" readme)
users_part("${README}" readme)

# Each document under an anchor of its own, listed at the top of the page by its first heading.
set(markdown "<a id=\"doc-0\"></a>\n\n${readme}\n")
string(REGEX MATCH "^# ([^\n]*)" title "${readme}")
set(contents "<li><a href=\"#doc-0\">${CMAKE_MATCH_1}</a></li>\n")
set(index 0)
foreach(doc IN LISTS DOCS)
  math(EXPR index "${index} + 1")
  file(READ "${doc}" text)
  users_part("${doc}" text)
  get_filename_component(doc_dir "${doc}" DIRECTORY)
  # Pictures of the document, put in the page as data.
  # A picture of another kind would stay a link to a file the page does not come with: the build stops.
  string(REGEX MATCHALL "!\\[[^]]*\\]\\([^)]+\\)" pictures "${text}")
  foreach(picture IN LISTS pictures)
    string(REGEX REPLACE "^.*\\(([^)]+)\\)$" "\\1" picture_file "${picture}")
    if(picture_file MATCHES "\\.png$")
      set(type png)
    elseif(picture_file MATCHES "\\.gif$")
      set(type gif)
    else()
      message(FATAL_ERROR "${doc}: the picture ${picture_file} is neither PNG nor GIF")
    endif()
    execute_process(COMMAND base64 -w0 "${doc_dir}/${picture_file}" OUTPUT_VARIABLE data COMMAND_ERROR_IS_FATAL ANY)
    string(REPLACE "(${picture_file})" "(data:image/${type};base64,${data})" text "${text}")
  endforeach()
  string(REGEX MATCH "^# ([^\n]*)" heading "${text}")
  string(REPLACE "`" "" heading_text "${CMAKE_MATCH_1}")
  string(APPEND contents "<li><a href=\"#doc-${index}\">${heading_text}</a></li>\n")
  string(APPEND markdown "\n<a id=\"doc-${index}\"></a>\n\n${text}\n")
endforeach()

set(partial "${OUT}.partial")
file(WRITE "${partial}.md" "${markdown}")
execute_process(COMMAND "${CMARK}" --unsafe "${partial}.md" OUTPUT_VARIABLE body COMMAND_ERROR_IS_FATAL ANY)
file(REMOVE "${partial}.md")

file(WRITE "${partial}" "<!DOCTYPE html>
<html lang=\"en\">
<head>
<meta charset=\"utf-8\">
<title>Kavelstrum ${VERSION} help</title>
<style>
body { font-family: sans-serif; max-width: 50em; margin: 2em auto; padding: 0 1em; line-height: 1.45; color: #222; }
code, pre { font-family: monospace; background: #f3f1ea; }
pre { padding: 0.6em; overflow-x: auto; }
h1 { border-bottom: 2px solid #c67a34; padding-top: 1em; }
img { max-width: 100%; }
nav { background: #fbf6ec; border: 1px solid #e2c9a0; padding: 0.5em 1em; }
</style>
</head>
<body>
<p><b>Kavelstrum ${VERSION}</b>: the user guide, as it came with the program.</p>
<nav><ul>
${contents}</ul></nav>
${body}</body>
</html>
")
file(RENAME "${partial}" "${OUT}")
