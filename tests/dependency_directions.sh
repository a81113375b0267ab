#!/usr/bin/env bash
# Fails when an include points against the direction of the module's dependencies:
#   plugin -> expansion, host;  host -> the lookups interface the expansion requires;
#   expansion -> nothing of the module but itself;  no module folder -> a stand-in or a test;
#   quillfold-check: console, web -> core;  in core: checking -> report -> reading -> encoding
#   -> language, the session above them all; core does no input or output of its own.
# Usage: dependency_directions.sh SOURCE_DIR
set -u
cd "${1:?usage: dependency_directions.sh SOURCE_DIR}" || exit 2

status=0

# forbid FOLDER PATTERN WHY [ALLOWED]: no include in FOLDER may name a path that starts with
# PATTERN (an extended regular expression), except the one path ALLOWED.
forbid() {
    local folder=$1 pattern=$2 why=$3 allowed=${4:-}
    local found
    found=$(grep -rnE --include='*.hpp' --include='*.cpp' --include='*.h' \
        "^[[:space:]]*#[[:space:]]*include[[:space:]]*[\"<]($pattern)" "$folder")
    if [[ -n $allowed ]]; then
        found=$(grep -vF "\"$allowed\"" <<<"$found")
    fi
    if [[ -n $found ]]; then
        echo "$folder/ $why:"
        echo "$found" | sed 's/^/  /'
        status=1
    fi
}

standins='simhost/|winhost/|standin/|tests/|bench/|fuzz/'

forbid expansion "host/|plugin/|tools/|$standins|\.\./" "includes beyond the expansion"
forbid host "plugin/|tools/|$standins|\.\./" "includes a folder the binding must not depend on"
forbid host "expansion/" "includes more of the expansion than its lookups interface" expansion/game_lookups.hpp
forbid plugin "tools/|$standins|\.\./" "includes a stand-in, a test or a tool"
forbid tools "$standins|\.\./" "includes a stand-in or a test"

check=tools/quillfold-check
core=$check/core
forbid $core "$check/(console|web)/" "includes a front end"
forbid $check/console "$check/web/" "includes the page's front end"
forbid $check/web "$check/console/" "includes the console program beyond its run (the transcript test's)" \
    $check/console/console_run.hpp
forbid $core/checking "$core/(check_session|result_json)" "includes the session above it"
forbid $core/report "$core/(checking/|check_session|result_json)" "includes the checks or the session above it"
forbid $core/reading "$core/(report/|checking/|check_session|result_json)" "includes a folder above the readers"
forbid $core/encoding "$core/(reading/|report/|checking/|check_session|result_json)" "includes a folder above the code pages"
forbid $core/language "$core/(encoding/|reading/|report/|checking/|check_session|result_json)" \
    "includes a folder above the messages"
forbid $core "iostream|fstream|filesystem|chrono|ctime|thread" "reads or writes files, the console or the clock"

# Nor through names that need no include.
found=$(grep -rnE 'std::(cin|cout|cerr|clog|getenv|ifstream|ofstream|fopen|time\b|system)|\bgetenv\(|\b(printf|puts|fopen|fwrite|fread)\(' "$core")
if [[ -n $found ]]; then
    echo "$core/ does input or output of its own:"
    echo "$found" | sed 's/^/  /'
    status=1
fi

exit $status
