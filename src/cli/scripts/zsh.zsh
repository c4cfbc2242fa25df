#compdef @PROGRAM@
# zsh completion for @PROGRAM@
#
# Load it into the current shell (after compinit) with:  source <(@PROGRAM@ completion zsh)
# or save it as _@PROGRAM@ in a directory of $fpath before compinit runs.
# Each completion asks `@PROGRAM@ @REQUEST@ <words> <current word>` for candidates; the
# answer is one candidate per line ("name" or "name<TAB>description") and a last line ":N",
# N being the directive bits: 1 error, 2 no space, 4 no file names, 8 filter file names by
# the candidates as extensions, 16 directory names only, 32 keep the given order.

# The lines hold the typed words, a session token among them maybe: owner-only file.
__@IDENT@_debug() {
    if [[ -n ${BASH_COMP_DEBUG_FILE-} ]]; then
        (umask 077 && print -r -- "$*" >>"$BASH_COMP_DEBUG_FILE")
    fi
}

# Completion widgets run this with the options that compinit chose; it relies on no others.
# The usual answer (candidates with directive 4, or none with directive 0) takes one run
# of the program, one split of its answer and the shell's own listing; the rarer
# directives are honoured in __@IDENT@_directive.
_@IDENT@() {
    local -a request lines cands described
    local program=${${(Q)words[1]}/#\~\//$HOME/} out directive=1 line
    # The words before the current one, unquoted, and the current word up to the cursor.
    request=(@REQUEST@ "${(@Q)words[2,CURRENT-1]}" "${(Q)PREFIX}")
    out=$("$program" "${request[@]}" 2>/dev/null)
    # The lines, the empty ones dropped (none is a candidate).
    lines=("${(@)${(@f)out}:#}")
    if [[ ${lines[-1]} == :<-> ]]; then
        directive=${lines[-1]#:}
        lines[-1]=()
    else
        # No directive line: the program failed, so nothing it printed can be trusted.
        lines=()
    fi
    if [[ -n ${BASH_COMP_DEBUG_FILE-} ]]; then
        __@IDENT@_debug "========= completion of @PROGRAM@ ========="
        __@IDENT@_debug "buffer: ${BUFFER-}, current word: '${PREFIX}'"
        __@IDENT@_debug "request: $program ${request[*]}"
        __@IDENT@_debug "directive: $directive, ${#lines} line(s)"
    fi

    # _describe takes "name:description", with the colons of the name escaped. Whole-array
    # expansions cost far less than a loop per line; the loop is left for names with colons.
    cands=("${(@)lines%%$'\t'*}")
    if [[ ${(j::)cands} != *:* ]]; then
        described=("${(@)lines/$'\t'/:}")
    else
        for line in "${lines[@]}"; do
            if [[ $line == *$'\t'* ]]; then
                described+=("${${line%%$'\t'*}//:/\\:}:${line#*$'\t'}")
            else
                described+=("${line//:/\\:}")
            fi
        done
    fi

    case $directive in
    4)
        (( ${#cands} )) || return 1
        _describe '@PROGRAM@ completions' described
        ;;
    0)
        if (( ${#cands} )); then
            _describe '@PROGRAM@ completions' described
        else
            # An option's value after "=" is completed as a file name on its own.
            [[ $PREFIX == -*=* ]] && compset -P '*='
            _files
        fi
        ;;
    *)
        __@IDENT@_directive
        ;;
    esac
}

# Honours every directive bit, for the answers that hold more than bit 4.
__@IDENT@_directive() {
    local -a addopts exts
    (( directive & 1 )) && return 1
    if (( directive & 8 )); then
        exts=("${(@b)${(@)cands#.}}")
        # A lone group at the end of a pattern would be taken for glob qualifiers.
        if (( ${#exts} == 1 )); then
            _files -g "*.${exts[1]}"
        else
            _files -g "*.(${(j:|:)exts})"
        fi
        return
    fi
    if (( directive & 16 )); then
        if (( ${#cands} )); then
            # -W takes the name of an array of directories to look in.
            local -a folder=("${cands[1]}")
            _files -W folder -/
        else
            _files -/
        fi
        return
    fi
    if (( ${#cands} == 0 )); then
        (( directive & 4 )) && return 1
        [[ $PREFIX == -*=* ]] && compset -P '*='
        _files
        return
    fi

    (( directive & 2 )) && addopts+=(-S '')
    if (( directive & 32 )); then
        _describe -V '@PROGRAM@ completions' described "${addopts[@]}"
    else
        _describe '@PROGRAM@ completions' described "${addopts[@]}"
    fi
}

# Autoloaded from $fpath this file is the body of _@PROGRAM@, which then completes at once;
# sourced, it registers the function for the program's name.
if [[ ${funcstack[1]-} == _@PROGRAM@ ]]; then
    _@IDENT@ "$@"
elif (( $+functions[compdef] )); then
    compdef _@IDENT@ @PROGRAM@
else
    print -r -- "@PROGRAM@ completion: run 'autoload -U compinit; compinit' before loading this script" >&2
fi
