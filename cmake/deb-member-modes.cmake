# Run by cpack once it has written the Debian package: the ar members (debian-binary and the two
# tar files) carry the modes of the files CPack made for them, which follow the builder's umask.
# Each gets 644, as dpkg-deb writes them.
set(set_modes [=[
    open(my $deb, '+<:raw', $ARGV[0]) or die "$ARGV[0]: $!\n";
    local $/;
    my $bytes = <$deb>;
    substr($bytes, 0, 8) eq "!<arch>\n" or die "$ARGV[0]: not an ar archive\n";
    for (my $at = 8; $at < length $bytes; ) {
        substr($bytes, $at + 40, 8) = sprintf('%-8s', '100644');
        my $size = substr($bytes, $at + 48, 10) + 0;
        $at += 60 + $size + $size % 2;
    }
    seek($deb, 0, 0) or die;
    print $deb $bytes or die;
    close $deb or die;
]=])
foreach(package IN LISTS CPACK_PACKAGE_FILES)
    if(package MATCHES "\\.deb$")
        execute_process(COMMAND ${CPACK_PLANIMETRO_PARI_PERL} -e "${set_modes}" ${package} COMMAND_ERROR_IS_FATAL ANY)
    endif()
endforeach()
