# shellcheck shell=bash
# bash completion for @PROGRAM@
#
# Load it into the current shell with:  source <(@PROGRAM@ completion bash)
# Each completion asks `@PROGRAM@ @REQUEST@ <words> <current word>` for candidates; the
# answer is one candidate per line ("name" or "name<TAB>description") and a last line ":N",
# N being the directive bits: 1 error, 2 no space, 4 no file names, 8 filter file names by
# the candidates as extensions, 16 directory names only, 32 keep the given order.

# The lines hold the typed words, a session token among them maybe: owner-only file.
__@IDENT@_debug() {
    if [[ -n ${BASH_COMP_DEBUG_FILE-} ]]; then
        (umask 077 && printf '%s\n' "$*" >>"${BASH_COMP_DEBUG_FILE}")
    fi
}

# Sets REPLY to the word as the shell would pass it: quotes and backslashes removed,
# nothing expanded (the line is only being typed; running any of it would be wrong).
__@IDENT@_unquote() {
    local word=$1 quote='' ch i
    # Inside double quotes a backslash escapes only these.
    local escapable="\$\`\"\\"
    REPLY=
    for ((i = 0; i < ${#word}; i++)); do
        ch=${word:i:1}
        if [[ $quote == "'" ]]; then
            if [[ $ch == "'" ]]; then quote=; else REPLY+=$ch; fi
        elif [[ $ch == "\\" && ( -z $quote || $escapable == *"${word:i+1:1}"* ) ]]; then
            ((i++))
            REPLY+=${word:i:1}
        elif [[ -n $quote ]]; then
            if [[ $ch == '"' ]]; then quote=; else REPLY+=$ch; fi
        elif [[ $ch == "'" || $ch == '"' ]]; then
            quote=$ch
        else
            REPLY+=$ch
        fi
    done
}

# Sets words, cword and cur when bash-completion is not loaded. Bash splits the line at
# every character of COMP_WORDBREAKS ("=" and ":" among them); words that touch are
# glued back so that `--year=20` reaches the program as one word.
__@IDENT@_split_words() {
    local line=${COMP_LINE:0:COMP_POINT} pos=0 i word glued
    words=()
    for ((i = 0; i <= COMP_CWORD; i++)); do
        glued=1
        while [[ ${line:pos:1} == [[:space:]] ]]; do
            ((pos++))
            glued=0
        done
        if ((i == COMP_CWORD)); then
            word=${line:pos}
        else
            word=${COMP_WORDS[i]}
        fi
        if ((glued && ${#words[@]} > 0)); then
            words[${#words[@]} - 1]+=$word
        else
            words+=("$word")
        fi
        ((pos += ${#word}))
    done
    cword=$((${#words[@]} - 1))
    cur=${words[cword]}
}

# Offers file names for the word $1; with more arguments (extensions, with or without
# their dot), only files that carry one of them, and directories to descend into.
__@IDENT@_files() {
    local cur=$1 ext pattern=
    shift
    for ext in "$@"; do
        pattern+=${pattern:+|}${ext#.}
    done
    if declare -F _filedir >/dev/null; then
        _filedir "$pattern"
        return
    fi
    compopt -o filenames 2>/dev/null
    if (($# == 0)); then
        mapfile -t COMPREPLY < <(compgen -f -- "$cur")
        return
    fi
    mapfile -t COMPREPLY < <(
        compgen -d -- "$cur"
        for ext in "$@"; do
            compgen -f -X "!*.${ext#.}" -- "$cur"
        done | sort -u
    )
}

# Offers the directory names for the word $1, inside the directory $2 when one is given.
__@IDENT@_dirs() {
    local cur=$1 dir=${2-}
    if [[ -z $dir ]] && declare -F _filedir >/dev/null; then
        _filedir -d
        return
    fi
    compopt -o filenames 2>/dev/null
    mapfile -t COMPREPLY < <(cd -- "${dir:-.}" 2>/dev/null && compgen -d -- "$cur")
}

# Turns the candidates into entries that readline lists one per line with their
# descriptions; readline inserts only what all entries share, so once a single
# candidate is left the caller offers it bare.
__@IDENT@_describe() {
    local width=$((${COLUMNS:-80} - 1)) i entry desc room
    COMPREPLY=()
    for ((i = 0; i < ${#cands[@]}; i++)); do
        entry=${cands[i]}
        desc=${descs[i]}
        if [[ -n $desc ]]; then
            room=$((width - ${#entry} - 4))
            if ((${#desc} > room)); then
                if ((room > 3)); then
                    desc="${desc:0:room-3}..."
                else
                    desc=
                fi
            fi
            if [[ -n $desc ]]; then
                entry+="  ($desc)"
            fi
        fi
        printf -v entry '%-*s' "$width" "$entry"
        COMPREPLY+=("$entry")
    done
}

__@IDENT@_complete() {
    # prev is set by _init_completion; it is declared only to keep it out of the global scope.
    # shellcheck disable=SC2034
    local cur prev words cword
    COMPREPLY=()
    if declare -F _init_completion >/dev/null; then
        # -n keeps "=" and ":" inside words; readline still replaces only the text after them.
        _init_completion -n =: || return
    else
        __@IDENT@_split_words
    fi

    local REPLY i word
    __@IDENT@_unquote "${words[0]}"
    local program=$REPLY
    if [[ $program == \~/* ]]; then
        program=$HOME/${program#\~/}
    fi
    local -a request=(@REQUEST@)
    for word in "${words[@]:1:cword-1}" "$cur"; do
        __@IDENT@_unquote "$word"
        request+=("$REPLY")
    done
    __@IDENT@_debug "========= completion of @PROGRAM@ ========="
    __@IDENT@_debug "line: ${COMP_LINE-} (point ${COMP_POINT-}), current word: '${cur}'"
    __@IDENT@_debug "request: ${program} ${request[*]}"

    local out
    out=$("$program" "${request[@]}" 2>/dev/null)
    local -a lines=() cands=() descs=()
    mapfile -t lines <<<"$out"
    local directive=1 last=${lines[${#lines[@]} - 1]}
    if [[ $last =~ ^:([0-9]+)$ ]]; then
        directive=${BASH_REMATCH[1]}
        unset "lines[${#lines[@]}-1]"
    else
        # No directive line: the program failed, so nothing it printed can be trusted.
        lines=()
    fi
    __@IDENT@_debug "directive: ${directive}, ${#lines[@]} candidate(s)"

    if ((directive & 1)); then
        compopt +o default 2>/dev/null
        return 0
    fi

    local line described=0
    for line in "${lines[@]}"; do
        [[ -n $line ]] || continue
        if [[ $line == *$'\t'* ]]; then
            cands+=("${line%%$'\t'*}")
            descs+=("${line#*$'\t'}")
            described=1
        else
            cands+=("$line")
            descs+=("")
        fi
    done

    # Readline replaces only the part of the word after its last "=" or ":" break.
    local tail=$cur ch
    for ch in = :; do
        if [[ $COMP_WORDBREAKS == *"$ch"* ]]; then
            tail=${tail##*"$ch"}
        fi
    done
    local head=${cur:0:${#cur}-${#tail}}

    if ((directive & 2)); then
        compopt -o nospace 2>/dev/null
    fi
    if ((directive & 32)); then
        compopt -o nosort 2>/dev/null
    fi
    if ((directive & (4 | 8 | 16))); then
        # The program has said what to offer; readline's own file names would only add noise.
        compopt +o default 2>/dev/null
    fi

    if ((directive & 8)); then
        __@IDENT@_files "$tail" "${cands[@]}"
        return 0
    fi
    if ((directive & 16)); then
        __@IDENT@_dirs "$tail" "${cands[0]-}"
        return 0
    fi
    if ((${#cands[@]} == 0)); then
        if ((!(directive & 4))); then
            __@IDENT@_files "$tail"
        fi
        return 0
    fi

    if [[ -n $head ]]; then
        for ((i = 0; i < ${#cands[@]}; i++)); do
            cands[i]=${cands[i]#"$head"}
        done
    fi
    # Menu completion inserts every entry as it stands, so it gets the bare candidates.
    if ((${#cands[@]} > 1)) && [[ ${COMP_TYPE-9} != 37 && ${COMP_TYPE-9} != 42 && $described == 1 ]]; then
        __@IDENT@_describe
    else
        COMPREPLY=("${cands[@]}")
    fi
    return 0
}

complete -o default -F __@IDENT@_complete @PROGRAM@
