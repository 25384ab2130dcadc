# SPDX-License-Identifier: GPL-3.0-or-later
# Writes the menu entry with the program's absolute path in its Exec key, so that it starts
# whether or not the program's folder is on PATH (a per-user prefix before the next login, /opt):
#   lumvale_write_desktop_entry(TEMPLATE OUT PROGRAM)
# Included by the build (an entry for the validator) and by the installation, which knows the
# prefix only when it runs (cmake --install --prefix, CPack's staging).

# PROGRAM quoted by the Desktop Entry rules: in double quotes when it holds a reserved
# character, with ", `, $ and \ escaped; then the file's escaping of backslashes and control
# characters, and the key's of "%".
function(lumvale_exec_argument program out)
  set(value "${program}")
  if(value MATCHES "[] \t\n\"'\\\\><~|&;$*?#()`[]")
    string(REPLACE "\\" "\\\\" value "${value}")
    string(REPLACE "\"" "\\\"" value "${value}")
    string(REPLACE "`" "\\`" value "${value}")
    string(REPLACE "$" "\\$" value "${value}")
    set(value "\"${value}\"")
  endif()
  string(REPLACE "\\" "\\\\" value "${value}")
  string(REPLACE "\t" "\\t" value "${value}")
  string(REPLACE "\n" "\\n" value "${value}")
  string(REPLACE "\r" "\\r" value "${value}")
  string(REPLACE "%" "%%" value "${value}")
  set(${out} "${value}" PARENT_SCOPE)
endfunction()

function(lumvale_write_desktop_entry template out program)
  lumvale_exec_argument("${program}" LUMVALE_EXEC)
  configure_file("${template}" "${out}" @ONLY)
endfunction()
