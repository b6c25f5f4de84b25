#!/usr/bin/env bash
# The locale scripts/run starts Quelmar in: for each starting environment (nothing but the case's
# variables, as on a fresh machine; no glibc locale but C need be generated), the locale logic of
# scripts/run runs and then a program that prints a grid's amount 2000,50.
# Usage: locale_test.sh <scripts/locale.sh> <importe_rejilla program>
set -uo pipefail
locale_sh=$1
programa=$2
bash=$(command -v bash)

fallos=0
while IFS='|' read -r variables esperado; do
    # shellcheck disable=SC2086,SC2016 # the case's variables are words of env's command line;
    # the inner script expands its own arguments
    visto=$(env -i $variables "$bash" -c 'source "$1" && quelmar_locale && exec "$2"' _ "$locale_sh" "$programa" 2>/dev/null)
    if [ "$visto" = "$esperado" ]; then
        echo "ok   [${variables:-no locale}] $visto"
    else
        echo "FAIL [${variables:-no locale}] shows \"$visto\", not \"$esperado\""
        fallos=$((fallos + 1))
    fi
done <<'CASOS'
|2.000,50
LANG=C|2.000,50
LANG=POSIX|2.000,50
LANG=C.UTF-8|2.000,50
LANG=en_US.UTF-8 LC_ALL=C|2.000,50
LANG=en_US.UTF-8 LC_NUMERIC=POSIX|2.000,50
LC_ALL=C.UTF-8 LC_NUMERIC=en_US.UTF-8|2.000,50
LANG=en_US.UTF-8|2,000.50
LANG=C LC_ALL=en_US.UTF-8|2,000.50
LANG=C LC_NUMERIC=en_US.UTF-8|2,000.50
CASOS
[ "$fallos" -eq 0 ]
