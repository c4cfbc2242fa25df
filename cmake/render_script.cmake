# Fills the placeholders of the completion script template IN for the program
# PROGRAM and writes the result to OUT, as `PROGRAM completion <shell>` prints
# it; the build does not run the program, so a cross build can install it.

# Current policies: under the old ones "@PROGRAM@" in an argument is a variable.
cmake_minimum_required(VERSION 3.25)

file(READ "${IN}" text)
string(REGEX REPLACE "[^A-Za-z0-9_]" "_" ident "${PROGRAM}")
# The values hold no "@", so filling one after the other fills nothing twice.
string(REPLACE "@PROGRAM@" "${PROGRAM}" text "${text}")
string(REPLACE "@IDENT@" "${ident}" text "${text}")
string(REPLACE "@REQUEST@" "__complete" text "${text}")
file(WRITE "${OUT}.tmp" "${text}")
file(RENAME "${OUT}.tmp" "${OUT}")
