# SPDX-License-Identifier: GPL-3.0-or-later
# Included by the installation's own code, where the prefix is the one given when installing
# (cmake --install --prefix, CPack's /usr):
#   lumvale_installed_program(VAR BINDIR)   VAR := the absolute path the program is installed at,
#                                           without DESTDIR; a relative prefix is taken from the
#                                           folder the installation runs in, as file(INSTALL) does
function(lumvale_installed_program var bindir)
  set(program "${bindir}/lumvale")
  if(NOT IS_ABSOLUTE "${program}")
    set(program "${CMAKE_INSTALL_PREFIX}/${program}")
  endif()
  get_filename_component(program "${program}" ABSOLUTE)
  set(${var} "${program}" PARENT_SCOPE)
endfunction()
