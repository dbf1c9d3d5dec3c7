#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# wine-starts.sh starts a program again only where Wine could not start it, and passes anything
# else through at once, as a retry could hide a real failure: a status other than 1 beside a
# start failure's line, or status 1 beside an err: line, as a missing library gives.
. "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"
fake=$PWD/$scratch/fake-wine
cat >"$fake" <<'END'
#!/bin/sh
count=$(cat "$0.count" 2>/dev/null || echo 0)
echo $((count + 1)) >"$0.count"
case $1 in
    starts-late) [ "$count" -ge 2 ] || { echo "wine client error:0: recvmsg: Connection reset by peer" >&2; exit 1; } ;;
    finds-no-folder) [ "$count" -ge 2 ] || { echo "wine: chdir to /tmp/wine-AbC123/server-fe00-5e1: No such file or directory" >&2; exit 1; } ;;
    finds-no-kernel32) [ "$count" -ge 2 ] || { echo "wine: could not load kernel32.dll, status c0000135" >&2; exit 1; } ;;
    never-starts) echo "wine client error:0: recvmsg: Connection reset by peer" >&2; exit 1 ;;
    fails-with-2) [ "$count" -ge 1 ] || { echo "wine client error:0: recvmsg: Connection reset by peer" >&2; exit 2; } ;;
    fails-with-err) [ "$count" -ge 1 ] || { cat >/dev/null; echo "0024:err:module:import_dll Library libstdc++-6.dll not found" >&2; exit 1; } ;;
    fails) cat >/dev/null; echo "la sua riga d'errore" >&2; exit 1 ;;
esac
cat
END
chmod +x "$fake"
# run CASE: output|standard error|status|starts, through wine-starts.sh.
run() {
    rm -f "$fake.count"
    local status=0
    echo input | WINE_LOADER=$fake "$WINE" "$1" >"$scratch/out" 2>"$scratch/err" || status=$?
    echo "$(cat "$scratch/out")|$(cat "$scratch/err")|$status|$(cat "$fake.count")"
}
for start in starts-late finds-no-folder finds-no-kernel32; do
    expect "a program that Wine starts at the third try ($start)" "input||0|3" "$(run "$start")"
done
expect "a program that Wine never starts" "|wine client error:0: recvmsg: Connection reset by peer|1|3" "$(run never-starts)"
expect "a program that ends with status 2 beside a start failure's line" \
    "|wine client error:0: recvmsg: Connection reset by peer|2|1" "$(run fails-with-2)"
expect "a program that fails with status 1 and Wine's err: line" \
    "|0024:err:module:import_dll Library libstdc++-6.dll not found|1|1" "$(run fails-with-err)"
rm -f "$WINE_STARTS_LOG"
expect "a program that fails of itself" "|la sua riga d'errore|1|1" "$(run fails)"
expect "the log of programs that failed" "wine-starts: try 1 of fails: status 1
la sua riga d'errore" "$(cat "$WINE_STARTS_LOG")"

# wine_reg retries any failed read, three times at most, and gives only the last try's output.
reg_stand_in=$PWD/$scratch/fake-reg
cat >"$reg_stand_in" <<'END'
#!/bin/sh
count=$(cat "$0.count" 2>/dev/null || echo 0)
echo $((count + 1)) >"$0.count"
[ "$3" = answers ] && [ "$count" -ge 1 ] || { echo "    nessuna risposta $count"; exit 1; }
echo "    Programs    REG_SZ    C:\\Programmi"
END
chmod +x "$reg_stand_in"
read_registry() {
    rm -f "$reg_stand_in.count"
    local status=0 out
    out=$(WINE_LOADER=$reg_stand_in wine_reg query "$1") || status=$?
    echo "$out|$status|$(cat "$reg_stand_in.count")"
}
expect "a read that fails once" '    Programs    REG_SZ    C:\Programmi|0|2' "$(read_registry answers)"
expect "a read of what is not there" "    nessuna risposta 2|1|3" "$(read_registry absent)"
