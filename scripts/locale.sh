# shellcheck shell=bash
# Sourced by scripts/run: the locale Quelmar starts in.
#
# Qt writes numbers as the locale of LC_ALL says, else LC_NUMERIC, else LANG. A machine left in
# the C or POSIX locale, or in none, would show an amount as "2,000.50"; there Quelmar starts in
# Spanish instead ("2.000,50"), as its users read amounts. Qt reads LANG itself, so the glibc
# locale need not be generated. Any other locale is the user's choice and stays.
#
# quelmar_locale exports the locale to start in, and leaves in quelmar_locale_env the env(1)
# arguments that start another command in it ("" when the environment stays as it was).
quelmar_locale() {
    quelmar_locale_env=""
    case "${LC_ALL:-${LC_NUMERIC:-${LANG:-}}}" in
        "" | C | C.* | POSIX | POSIX.*) ;;
        *) return 0 ;;
    esac
    # Either would decide the numbers before LANG.
    unset LC_ALL LC_NUMERIC
    export LANG=es_ES.UTF-8
    # shellcheck disable=SC2034 # read by the script that sources this one
    quelmar_locale_env="-u LC_ALL -u LC_NUMERIC LANG=$LANG"
}
