# Run by the build (cmake -P): lays the Debian package's tree out from the device package folder
# and the control file, then has dpkg-deb build it, owned by root, compressed with gzip.
# In: PACKAGE_DIR, STAGE, CONTROL_IN, DEB, DPKG_DEB, and the control file's values
# TARROW8_PACKAGE_ID, PROJECT_VERSION, TARROW8_DEB_ARCH.
file(REMOVE_RECURSE "${STAGE}")
file(MAKE_DIRECTORY "${STAGE}/DEBIAN")
file(COPY "${PACKAGE_DIR}/Library" DESTINATION "${STAGE}")

# Installed-Size (KiB, each file rounded up) and md5sums, as Debian's own tools write them.
file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE "${STAGE}" "${STAGE}/Library/*")
list(SORT files)
set(INSTALLED_SIZE 0)
set(md5sums "")
foreach(f IN LISTS files)
  file(SIZE "${STAGE}/${f}" bytes)
  math(EXPR INSTALLED_SIZE "${INSTALLED_SIZE} + (${bytes} + 1023) / 1024")
  file(MD5 "${STAGE}/${f}" sum)
  string(APPEND md5sums "${sum}  ${f}\n")
endforeach()
configure_file("${CONTROL_IN}" "${STAGE}/DEBIAN/control" @ONLY)
file(WRITE "${STAGE}/DEBIAN/md5sums" "${md5sums}")

execute_process(
  COMMAND "${DPKG_DEB}" --root-owner-group -Zgzip --build "${STAGE}" "${DEB}.part"
  RESULT_VARIABLE failed OUTPUT_QUIET)
if(failed)
  message(FATAL_ERROR "dpkg-deb could not build ${DEB}")
endif()
file(RENAME "${DEB}.part" "${DEB}")
