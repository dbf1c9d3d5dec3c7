# Run by cpack once it has staged the files: every folder and program 755 and every other file
# 644, in the Debian package and the zip alike, whatever the builder's umask.
execute_process(COMMAND chmod -R u=rwX,go=rX ${CPACK_TEMPORARY_DIRECTORY} COMMAND_ERROR_IS_FATAL ANY)
