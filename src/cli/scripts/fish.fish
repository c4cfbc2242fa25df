# fish completion for @PROGRAM@
#
# Load it into the current shell with:  @PROGRAM@ completion fish | source
# or save it as ~/.config/fish/completions/@PROGRAM@.fish.
# Each completion asks `@PROGRAM@ @REQUEST@ <words> <current word>` for candidates; the
# answer is one candidate per line ("name" or "name<TAB>description") and a last line ":N",
# N being the directive bits: 1 error, 2 no space, 4 no file names, 8 filter file names by
# the candidates as extensions, 16 directory names only, 32 keep the given order.

# The lines hold the typed words, a session token among them maybe: owner-only file.
function __@IDENT@_debug
    if test -n "$BASH_COMP_DEBUG_FILE"
        set -l mask (umask)
        umask 077
        printf '%s\n' "$argv" >>"$BASH_COMP_DEBUG_FILE"
        umask $mask
    end
end

# Asks the program for the line before the cursor. Several entries below need the
# answer within one completion, so it is kept until __@IDENT@_forget drops it.
function __@IDENT@_request
    # __@IDENT@_forget runs first or last in every completion, so a kept answer is this
    # completion's own (no need to compare the line, a command substitution more).
    if set -q __@IDENT@_asked
        return 0
    end
    # A command substitution costs about what ten calls of a small function cost: the
    # ones below run only where their answer can differ.
    set -l words (commandline -opc)
    set -l program $words[1]
    if string match -q '~/*' -- $program
        set program $HOME/(string sub -s 3 -- $program)
    end
    set -e words[1]
    set -l cur (commandline -ct)
    set -l plain $cur
    if string match -qr '[\\\\\'"]' -- $cur
        set plain (string unescape -- "$cur" 2>/dev/null)
        or set plain $cur
    end
    set -l request @REQUEST@ $words "$plain"
    if test -n "$BASH_COMP_DEBUG_FILE"
        __@IDENT@_debug "========= completion of @PROGRAM@ ========="
        __@IDENT@_debug "line: "(commandline -cp)", current word: '$cur'"
        __@IDENT@_debug "request: $program $request"
    end

    set -l out ($program $request 2>/dev/null)
    set -l directive 1
    # Given no line at all, string would read its standard input.
    set -l last
    set -q out[1]; and set last (string match -r '^:([0-9]+)$' -- $out[-1])
    if set -q last[2]
        set directive $last[2]
        set -e out[-1]
    else
        # No directive line: the program failed, so nothing it printed can be trusted.
        set out
    end
    if test -n "$BASH_COMP_DEBUG_FILE"
        __@IDENT@_debug "directive: $directive, "(count $out)" line(s)"
    end

    set -g __@IDENT@_asked 1
    set -g __@IDENT@_word $cur
    # The directive's set bits, once per answer, tested with `contains`: a `math` in
    # every test of a bit would be a command substitution each time.
    set -g __@IDENT@_bits
    set -l rest $directive
    if test $rest -ge 64
        set rest (math "$rest % 64")
    end
    for bit in 32 16 8 4 2 1
        if test $rest -eq $bit
            # The last set bit (the only one, in the usual answers): no `math` needed.
            set -a __@IDENT@_bits $bit
            break
        else if test $rest -gt $bit
            set -a __@IDENT@_bits $bit
            set rest (math $rest - $bit)
        end
    end
    set -g __@IDENT@_answer $out
    if contains -- '' $out
        set __@IDENT@_answer (string match -v -- '' $out)
    end
    return 0
end

function __@IDENT@_forget
    set -e __@IDENT@_asked
    return 1
end

# Fish's own file-name completion for a word, taken from a command that has no completions.
function __@IDENT@_files --argument-names word
    complete -C"__@IDENT@_no_such_command $word"
end

function __@IDENT@_candidates
    set -l cur $__@IDENT@_word
    if contains 1 $__@IDENT@_bits
        return
    end
    if contains 8 $__@IDENT@_bits
        set -l exts (string replace -r '\t.*' '' -- $__@IDENT@_answer | string replace -r '^\.' '' | string escape --style=regex | string join '|')
        # Directories stay, to descend into.
        __@IDENT@_files "$cur" | string match -r -- '^[^\t]*(?:/|\.(?:'$exts'))(?:\t.*)?$'
        return
    end
    if contains 16 $__@IDENT@_bits
        set -l dir (string replace -r '\t.*' '' -- $__@IDENT@_answer[1])
        if test -n "$dir"
            set -l here $PWD
            builtin cd $dir 2>/dev/null; or return
            __@IDENT@_files "$cur" | string match -r -- '^[^\t]*/(?:\t.*)?$'
            builtin cd $here
        else
            __@IDENT@_files "$cur" | string match -r -- '^[^\t]*/(?:\t.*)?$'
        end
        return
    end
    if not set -q __@IDENT@_answer[1]
        if not contains 4 $__@IDENT@_bits
            __@IDENT@_files "$cur"
        end
        return
    end
    if contains 2 $__@IDENT@_bits; and not set -q __@IDENT@_answer[2]
        # Fish puts a blank after a single candidate; with a second one that only
        # extends it, it inserts their shared part and stops there.
        printf '%s\n' $__@IDENT@_answer[1] (string replace -r '\t.*' '' -- $__@IDENT@_answer[1]).
        return
    end
    printf '%s\n' $__@IDENT@_answer
end

complete -c @PROGRAM@ -e
# Within one completion fish tries a command's entries one after another (newest first
# in fish 3.6). The first defined drops the shared answer: it is tried first or last,
# never between the two that share it.
complete -c @PROGRAM@ -n __@IDENT@_forget
complete -c @PROGRAM@ -f -n '__@IDENT@_request; and not contains 32 $__@IDENT@_bits' -a '(__@IDENT@_candidates)'
complete -c @PROGRAM@ -f -k -n '__@IDENT@_request; and contains 32 $__@IDENT@_bits' -a '(__@IDENT@_candidates)'
